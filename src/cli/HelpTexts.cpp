/*
 * Keeps the program's help as fixed text, one literal for the whole tool and one for each command,
 * and hands it out by command name. helpText finds the literal in a table and returns it
 * unchanged; versionText is built at compile time. Nothing here is derived from the option parsers
 * or their limits, so a changed option, default or range has to be typed in here as well. The one
 * piece of state is the lookup table, which does not change once built.
 */
#include "Commands.h"

#include <map>

#ifndef EMBLO_VERSION
// Takes effect when the build passes no version; versionText then gives "emblo-lib unknown". A
// version from the build wins, since this is skipped when the macro is already defined.
#define EMBLO_VERSION "unknown"
#endif

namespace emblo {

namespace {

    // Shown for the empty command name. The text starts right behind the opening parenthesis, so
    // no blank line comes first, and it ends with its own line break. As a raw string it needs no
    // escapes, but a closing parenthesis directly followed by a double quote would end it early;
    // this holds for all the texts below. The options for many files are described again under
    // list, extract and thumbnail, so a change to one of them touches four texts. A new command
    // needs a line in the list here too.
    const char* const kToolHelp = R"(Usage: emblo-lib COMMAND [OPTIONS] FILE...

Lists, extracts, packs and makes the icons of .ico files, of Windows programs and DLLs
(32-bit and 64-bit), of 16-bit modules and of .icl icon libraries, and reads macOS
.icns files as one icon each; list, extract and thumbnail also read cursors (.cur
files, the cursor groups of programs and DLLs, 16-bit ones too, and the frames of
.ani animated cursors). The kind of a file is found from its content, not from its name.

Commands:
  list [--json|--jsonl] FILE...     show the icons and images each file holds
  extract [-o DIR] [--png] FILE...  write every icon as NAME.ico
  pack OUT.icl IN.ico...            pack .ico files into one icon library
  convert IN OUT.icl                put every icon of a file into an icon library
  thumbnail [-s SIZE] IN OUT.png    write a preview of the file's first icon
  thumbnail [-s SIZE] -o DIR FILE...   the same for many files, as DIR/NAME.png
  make OUT.ico|OUT.icl IN...        build one icon from PNG pictures and SVG drawings
  make --preset NAME OUT IN...      write a platform's icon set (windows, favicon,
                                    hicolor, macos)

Many files (list, extract and thumbnail -o):
  --files-from FILE  also the files named in FILE, one a line; - reads standard input
  -0                 the names of --files-from are separated by NUL bytes
  -r, --recursive    every file under the folders named, without following links
  -j, --jobs N       work on N files at once (default: the number of cores)
  --unordered        give each file's result as it ends, not in input order

Options:
  -h, --help     show this help, or a command's help after the command
  --version      show the version

Exit status: 0 when everything was done, 1 when a file failed (the other files
are still done), 2 for a command line that cannot be followed.
)";

    // The fields described here are written by fileRecord and failureRecord, so a renamed or added
    // key has to change in both places. The text groups keys by meaning, while the records hold
    // them sorted: an image begins with "bits", not "width". Some keys come and go with the data:
    // "steps" needs at least one step, "jiffies" a step with a time, "hotspot" a cursor image with
    // a known hotspot, and a step without an icon has null as its "icon". "bits" comes from the
    // picture's facts and "stored_bits" from its directory entry, so the two may differ.
    const char* const kListHelp
        = R"(Usage: emblo-lib list [--json | --jsonl [--hashes]] [--files-from FILE [-0]]
                      [-r] [-j N] [--unordered] FILE...

Shows, for each file, its kind and its icons in order: each icon's name and, for
each of its images, the width and height and the bits per pixel that the picture
itself holds, the bit count its directory entry stores, the number of palette
colours (0 for pictures without a palette) and the size in bytes. An icon that
a Windows program or DLL holds in several languages is listed once per language.
A cursor is marked (cursor) and each of its images gives its hotspot; a program's
or DLL's cursor groups follow its icon groups; each frame of an .ani file is one
icon or cursor, named after the file and the frame's number (spinner-1). A file
that holds cursors counts them apart from its icons (1 icon, 2 cursors).

Options:
  --json      print one JSON array with one object per file:
              {"file", "kind": "ico"|"pe32"|"pe32+"|"ne"|"icns"|"cur"|"ani", "icons": [{"name",
              "language" (programs and DLLs only), "images": [{"width",
              "height", "bits", "stored_bits", "colors", "bytes", "png"}]}]},
              and each cursor image's "hotspot": [x, y]; an .ani file's
              object also has "steps": [{"icon", "jiffies"}], its frames in
              playing order as indices in "icons", each with its time in
              1/60 s;
              a file that cannot be read has "error" with the reason in place
              of "icons"; an image whose header claims a size or depth no
              picture of its bytes can have has "invalid": ["size", "bits"]
              (those that are), and the text adds (invalid) after them
  --jsonl     print one JSON object per file on one line, written out as each
              file ends: the fields of --json, with "size" (bytes) of the file,
              "type": "icon" or "cursor" of each icon, and "main": true on the
              first icon group, the one a file manager shows
  --hashes    with --jsonl, also each image's "sha256" (of its bytes as
              stored) and "dhash" (16 hex digits, as imagehash.dhash computes
              it; null when the picture does not decode)
  --files-from FILE  also the files named in FILE, one a line; - reads
              standard input
  -0          the names of --files-from are separated by NUL bytes
  -r, --recursive  every regular file under the folders named, depth first in
              name order; symbolic links under them are neither followed nor
              read, so the walk stays inside each folder
  -j, --jobs N  work on N files at once, 1 to 256 (default: the number of
              cores); at most N files are read at once, and at most 128 x N
              records wait for their turn in input order
  --unordered  give each file's result as soon as it ends, not in input order
  -h, --help  show this help

On a terminal a progress line (files done of all, files a second) is shown on
standard error; none when standard error is a pipe or a file.
)";

    // runExtract gives its options no descriptions, so theirs are kept here. The 4096 is typed by
    // hand, while bestSizeOption checks against MaxBestPictureSize; change them together. Picture
    // names build on the name the icon's file really got: if MAIN.ico was taken and the icon
    // became MAIN-2.ico, its 32x32 picture of 8 bits asks for MAIN-2-32x32-8.png. A language is
    // added only when the same icon name was already seen in another language, so the first one
    // keeps the plain name. --largest and --size are refused without --png, and also when given
    // together.
    const char* const kExtractHelp
        = R"(Usage: emblo-lib extract [-o DIR] [--png [--largest|--size N]] [--force]
                         [--files-from FILE [-0]] [-r] [-j N] [--unordered] FILE...

Writes every icon of the files as NAME.ico into DIR. Names come from the files
and are made safe first: no path separators, no "..", no control characters, no
leading dot or dash, at most 120 bytes; a name already used in this run gets a
numeric suffix (NAME-2.ico). An icon held in several languages is written once per
language, the second and later as NAME-LANGUAGE.ico (MAIN-1033.ico). A cursor is
written as NAME.cur with its hotspots.

Options:
  -o, --output DIR  the folder to write into (default: the current folder);
                    it is created when missing
  --png             also write each image as NAME-WxH-BPP.png
  --largest         with --png: write only each icon's largest picture, as
                    NAME.png (no .ico); among pictures of one size the one with
                    the most colours
  --size N          with --png: write only each icon's picture nearest N from
                    above, scaled down smoothly to fit N x N, as NAME.png (no
                    .ico); the largest as it is when none is that large, since
                    pictures are never scaled up; N is 1 to 4096
  --force           replace existing files (they are kept otherwise, and each
                    is reported as a failure)
  --files-from FILE  also the files named in FILE, one a line; - reads
              standard input
  -0          the names of --files-from are separated by NUL bytes
  -r, --recursive  every regular file under the folders named, depth first in
              name order; symbolic links under them are neither followed nor
              read, so the walk stays inside each folder
  -j, --jobs N  work on N files at once, 1 to 256 (default: the number of
              cores); at most N files are in hand at any time
  --unordered  give each file's result as soon as it ends, not in input order
  -h, --help        show this help

Names are taken in input order even with -j, so a run names its files alike
whichever file ends first; with --unordered, in the order the files end.
)";

    // Only the last extension is dropped for a name, so by this text icons/app.old.ico is packed
    // as app.old. The order of the arguments matters, as it becomes the order of the icons in the
    // library.
    const char* const kPackHelp = R"(Usage: emblo-lib pack [--force] OUT.icl IN.ico...

Packs one icon per .ico file into the icon library OUT.icl, in the order given,
each named after its file without the folder and the last extension. A file that
cannot be read is reported and left out; the others are still packed.

Options:
  --force     replace OUT.icl if it exists (it is kept otherwise)
  -h, --help  show this help
)";

    // Differs from pack in what it takes: a single input that may hold many icons, which keep
    // their own names, where pack takes many files and names each icon after its file.
    const char* const kConvertHelp = R"(Usage: emblo-lib convert [--force] IN OUT.icl

Writes every icon of IN (a Windows program or DLL, a 16-bit module, an .icl
library or an .ico file) into the icon library OUT.icl, with the icons' names.

Options:
  --force     replace OUT.icl if it exists (it is kept otherwise)
  -h, --help  show this help
)";

    // Describes two forms, one output file or a folder with -o, and both replace what exists; that
    // is why no --force is listed, unlike for the other commands that write. An example of the
    // choice at the default 128: images of 48, 256 and 512 give the 256 one scaled down to 128,
    // while images of 32 and 48 give the 48 one unscaled. The upper limit of 1024 belongs to this
    // command; extract's --size has a limit of its own.
    const char* const kThumbnailHelp = R"(Usage: emblo-lib thumbnail [-s SIZE] IN OUT.png
       emblo-lib thumbnail [-s SIZE] -o DIR [--files-from FILE [-0]] [-r] [-j N]
                           [--unordered] FILE...

Writes the best image of the first icon of IN as a PNG picture: the smallest image
at least SIZE pixels wide or high, scaled down smoothly to fit SIZE x SIZE, or,
when none is that large, the largest one as it is; among images of one size, the
one with the most colours. OUT.png is replaced if it exists, unless it is IN
itself. A file without icons gives exit status 1 and no output file. File
managers run this through emblo.thumbnailer. With -o, each FILE gives
DIR/NAME.png, NAME being the file's name without its folder and last extension,
made safe as extract makes names and unique in the run, replaced if it exists.

Options:
  -s, --size SIZE  the width and height to fit, 1 to 1024 (default: 128)
  -o, --output DIR  the folder to write into, created when missing
  --files-from FILE  also the files named in FILE, one a line; - reads
              standard input
  -0          the names of --files-from are separated by NUL bytes
  -r, --recursive  every regular file under the folders named, depth first in
              name order; symbolic links under them are neither followed nor
              read, so the walk stays inside each folder
  -j, --jobs N  work on N files at once, 1 to 256 (default: the number of
              cores); at most N files are in hand at any time
  --unordered  give each file's result as soon as it ends, not in input order
  -h, --help       show this help
)";

    // The order of preference for a size is the part to keep exact. Take --sizes 16,32 with PNG
    // pictures of 16 and 256 pixels: 16 is the small picture untouched and 32 is scaled down from
    // the large one. Add an SVG drawing and 32 is rendered from it instead, while 16 stays the
    // hand-drawn picture. The preset sizes are written out twice in effect, here for the reader
    // and in whatever builds the sets, so both must agree. --sizes and --depth are left out of the
    // preset form because a preset fixes them.
    const char* const kMakeHelp
        = R"(Usage: emblo-lib make [--sizes LIST] [--depth BITS] [--name NAME] [--palette KIND]
                      [--dither] [--force] OUT.ico|OUT.icl IN.png|IN.svg...
       emblo-lib make --preset NAME [--classic] [--name NAME] [--palette KIND]
                      [--dither] [--force] OUT IN.png|IN.svg...

Builds one icon from square PNG pictures and SVG drawings: each picture becomes
one image, in the order given. Images of 256x256 pixels are stored as PNG, as
current icons store them; smaller ones as bitmaps with an AND mask that hides
every pixel whose alpha is below 128. OUT.icl makes an icon library of that one
icon, named after OUT.icl without its folder and extension. A picture that
cannot be read (cut short, not PNG, more than 4096 pixels a side, 16 bits per
channel, grey with alpha) is reported and nothing is written.

Each size comes from the best input for it: a picture of exactly that size as it
is (so hand-drawn small sizes win), else the first SVG drawing rendered at that
size from the vector, else the largest picture scaled down smoothly. Nothing is
scaled up. Without --sizes or --preset a drawing gives the windows preset's sizes.
A drawing is refused, and nothing written, when it is not well-formed XML, expands
an entity too far, nests more than 64 elements deep, holds more than 100000
elements, is more than 8 MB, claims more than 16384 units a side, declares an
external entity or refers to anything outside itself; nothing outside it is read.

Presets (each platform's current sizes; the man page names the sources):
  windows  OUT.ico: 16, 20, 24, 32, 40, 48, 64, 96 and 256 at 32 bits (256 as PNG)
  favicon  the folder OUT: favicon.ico (16, 32, 48), apple-touch-icon.png (180),
           icon-192.png and icon-512.png
  hicolor  the folder OUT as an icon theme: SIZExSIZE/apps/NAME.png for 16, 22, 24,
           32, 48, 64, 96, 128, 256 and 512, and scalable/apps/NAME.svg when an
           input is a drawing; NAME is --name or the first input's name
  macos    OUT.icns of PNG members: 16, 32, 64, 128, 256, 512 and 1024 pixels,
           the @2x retina members included
A folder is created when missing; an existing file of the set (without --force)
stops the set before any file is written.

Options:
  --preset NAME  write the set of NAME (windows, favicon, hicolor, macos); it
                 fixes the sizes and depths, so --sizes and --depth are not taken
  --classic      windows: also 16, 32 and 48 at 8 and at 4 bits
  --sizes LIST   also make every size of LIST (such as 16,24,32,48,64,256) that
                 no picture has; with it, pictures larger than 256 pixels are
                 taken as the source of the sizes
  --depth BITS   bits per pixel of the bitmap images: 32 (the default) keeps the
                 alpha; 8 and 4 take the picture's own colours when there are at
                 most 256 or 16 of them, else as --palette says
  --palette KIND colours of 8- and 4-bit images with more colours than that:
                 picture (the default) chooses a palette for each image
                 (libimagequant); vga takes the editor's fixed 256-colour table or
                 the 16-colour VGA table, nearest colour, for the classic look
  --dither       dither the colours of a palette chosen per picture
  --name NAME    the icon's name in OUT.icl, or its file name in a hicolor tree
  --force        replace OUT, or the files of the set, if they exist (they are
                 kept otherwise)
  -h, --help     show this help
)";

} // namespace

// An unknown command gives a null string, which callers can tell from a real text because none of
// the literals is empty. Names must match exactly, case included: "List" finds nothing.
QString helpText(const QString& command)
{
    // Built on the first call and kept for later ones; C++ makes that first build happen once even
    // if threads call together. It holds pointers to the literals, which live as long as the
    // program, so no text is copied until it is asked for.
    static const std::map<QString, const char*> texts {
        { QString(), kToolHelp },
        { QStringLiteral("list"), kListHelp },
        { QStringLiteral("extract"), kExtractHelp },
        { QStringLiteral("pack"), kPackHelp },
        { QStringLiteral("convert"), kConvertHelp },
        { QStringLiteral("thumbnail"), kThumbnailHelp },
        { QStringLiteral("make"), kMakeHelp },
    };
    // find is used because the table is const and a missing name must not add an entry, as
    // operator[] would.
    const auto found = texts.find(command);
    return found == texts.end() ? QString() : QString::fromUtf8(found->second);
}

// Ends with a line break, so it can be printed as it is.
QString versionText()
{
    // Neighbouring literals are joined by the compiler, so a version of "1.2" gives "emblo-lib
    // 1.2" and a line break. The macro therefore has to expand to a quoted string; a bare 1.2
    // would not compile.
    return QStringLiteral("emblo-lib " EMBLO_VERSION "\n");
}

} // namespace emblo
