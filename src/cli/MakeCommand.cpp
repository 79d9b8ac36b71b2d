/*
 * Makes an icon file, an icon library or a preset's set of files from PNG and SVG pictures.
 * parseMake turns the arguments into a MakeRequest and rejects combinations that contradict each
 * other. runMake then reads every input into a MasterPictures, and makePresetSet or makePlainIcon
 * builds the result from it and writes it. Usage errors leave runMake as EUsage; a failing input
 * or output is reported on the console instead. Nothing is written unless all inputs could be
 * read.
 */
#include "Commands.h"
#include "Console.h"
#include "InputFile.h"
#include "MakePresets.h"
#include "OutputFile.h"
#include "SafeName.h"
#include "icons/IconFromPictures.h"
#include "library/IconLibrary.h"
#include "platform/PathCalls.h"
#include "platform/Streams.h"
#include "platform/SvgDrawing.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace emblo {

namespace {

    // The checked command line, complete once parseMake returns it. The defaults stand for options
    // that were not given.
    struct MakeRequest {
        QString target;
        // Unset for a plain icon or library, whose kind then follows from the target's extension.
        std::optional<Preset> preset;
        bool library = false; // .icl rather than .ico
        // Names the icon inside a library or the files of a preset set; a plain .ico makes no use
        // of it.
        QString name;
        QStringList inputs;
        // Empty when --sizes was not given, which is not an error: a drawing then gets the usual
        // set, and pictures are passed on to MakeIcon without a list.
        std::vector<int> sizes;
        int bits = 32;
        bool classic = false;
        ColourReduction reduction { .palette = PaletteKind::PerPicture, .dithering = Dithering::Off };
        bool force = false;
    };

    // Holds the option objects together, so that parsing and the checks ask the parser about the
    // same ones. Those with a third argument take a value; classic, dither and force are plain
    // switches.
    struct MakeOptions {
        QCommandLineOption sizes { QStringLiteral("sizes"), QString(), QStringLiteral("LIST") };
        QCommandLineOption depth { QStringLiteral("depth"), QString(), QStringLiteral("BITS") };
        QCommandLineOption name { QStringLiteral("name"), QString(), QStringLiteral("NAME") };
        QCommandLineOption preset { QStringLiteral("preset"), QString(), QStringLiteral("NAME") };
        QCommandLineOption classic { QStringLiteral("classic") };
        QCommandLineOption dither { QStringLiteral("dither") };
        QCommandLineOption palette { QStringLiteral("palette"), QString(), QStringLiteral("KIND") };
        QCommandLineOption force { QStringLiteral("force") };
    };

    // Spaces around a number are allowed, so "16, 32" gives 16 and 32. An empty part is no number,
    // so "16,,32" and a comma at the end are refused. Order and repeats are kept as given.
    std::vector<int> sizesOption(const QString& text)
    {
        std::vector<int> sizes;
        for (const QString& part : text.split(QLatin1Char(','))) {
            bool ok = false;
            const int size = part.trimmed().toInt(&ok);
            if (!ok || size < 1 || size > PngImageSide)
                throw EUsage(QStringLiteral("--sizes takes sizes of 1 to %1 pixels separated by commas, such "
                                            "as 16,32,48,256, not '%2'.")
                                 .arg(PngImageSide)
                                 .arg(text));
            sizes.push_back(size);
        }
        return sizes;
    }

    // Compared as text, so only the plain spelling counts: "8" is taken, "08" and "+8" are not.
    int depthOption(const QString& text)
    {
        for (int depth : PictureDepths)
            if (text == QString::number(depth))
                return depth;
        throw EUsage(QStringLiteral("--depth takes 32, 8 or 4 bits per pixel, not '%1'.").arg(text));
    }

    PaletteKind paletteOption(const QString& text)
    {
        if (text == QLatin1String("picture"))
            return PaletteKind::PerPicture;
        if (text == QLatin1String("vga"))
            return PaletteKind::Fixed;
        throw EUsage(QStringLiteral("--palette takes 'picture' or 'vga', not '%1'.").arg(text));
    }

    // presetNamed gives nothing for an unknown name, which becomes a usage error here, so the
    // caller can rely on a valid preset.
    Preset presetOption(const QString& text)
    {
        if (const std::optional<Preset> preset = presetNamed(text))
            return *preset;
        throw EUsage(
            QStringLiteral("--preset takes windows, favicon, hicolor or macos, not '%1'.").arg(text));
    }

    // A preset fixes the sizes and depths, and names what OUT must be.
    void checkPresetRequest(
        const MakeRequest& request, const QCommandLineParser& parser, const MakeOptions& options)
    {
        // Without a preset only --classic can be wrong here; checkPlainTarget looks at the name
        // and the target.
        if (!request.preset) {
            if (parser.isSet(options.classic))
                throw EUsage(QStringLiteral(
                    "--classic adds 8- and 4-bit images to --preset windows; give that preset."));
            return;
        }
        const Preset preset = *request.preset;
        if (parser.isSet(options.sizes) || parser.isSet(options.depth))
            throw EUsage(
                QStringLiteral("--preset %1 fixes the sizes and depths, so it takes no --sizes or --depth.")
                    .arg(presetName(preset)));
        if (parser.isSet(options.classic) && preset != Preset::Windows)
            throw EUsage(QStringLiteral("--classic adds 8- and 4-bit images to --preset windows only."));
        // Of the presets only hicolor takes a name; the library that the message mentions is made
        // without a preset.
        if (parser.isSet(options.name) && preset != Preset::Hicolor)
            throw EUsage(QStringLiteral("--name names the icon of an .icl library or of --preset hicolor."));
        // A preset that writes a folder accepts any target. One that writes a single file needs
        // its own extension, in upper or lower case.
        if (!presetWritesFolder(preset)
            && !request.target.endsWith(presetExtension(preset), Qt::CaseInsensitive))
            throw EUsage(QStringLiteral("--preset %1 writes one %2 file; '%3' does not end with %2.")
                             .arg(presetName(preset), presetExtension(preset), request.target));
    }

    // Sets request.library as well as checking, and writeIcon later chooses the format by it. An
    // .icl ending means a library, .ico an icon, and any other is refused.
    void checkPlainTarget(MakeRequest& request, const QCommandLineParser& parser, const MakeOptions& options)
    {
        request.library = request.target.endsWith(QLatin1String(".icl"), Qt::CaseInsensitive);
        if (!request.library && !request.target.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive))
            throw EUsage(QStringLiteral("make writes an .ico file or an .icl library; '%1' names neither.")
                             .arg(request.target));
        if (parser.isSet(options.name) && !request.library)
            throw EUsage(
                QStringLiteral("--name names the icon of an .icl library; an .ico file has no name."));
    }

    // The palette is read first because the test on --dither depends on it, whatever order the
    // options were typed in. Without --palette it stays PerPicture, so --dither alone is accepted.
    void readColourOptions(MakeRequest& request, const QCommandLineParser& parser, const MakeOptions& options)
    {
        if (parser.isSet(options.palette))
            request.reduction.palette = paletteOption(parser.value(options.palette));
        if (parser.isSet(options.dither)) {
            if (request.reduction.palette == PaletteKind::Fixed)
                throw EUsage(
                    QStringLiteral("--dither applies to palettes chosen per picture, not to --palette vga."));
            request.reduction.dithering = Dithering::On;
        }
    }

    // The request, or nothing when the help was asked for and shown.
    std::optional<MakeRequest> parseMake(const QStringList& arguments, Console& console)
    {
        QCommandLineParser parser;
        const MakeOptions options;
        parser.addOptions({ options.sizes, options.depth, options.name, options.preset, options.classic,
            options.dither, options.palette, options.force });
        if (!parseCommand(parser, QStringLiteral("make"), arguments, console))
            return std::nullopt;
        const QStringList files = parser.positionalArguments();
        // The first name is the target, so two names are the least that leaves a picture to read.
        if (files.size() < 2)
            throw EUsage(
                QStringLiteral("make needs the icon, library or folder to write and at least one PNG or "
                               "SVG file."));

        MakeRequest request;
        request.target = files.first();
        if (parser.isSet(options.preset))
            request.preset = presetOption(parser.value(options.preset));
        // Needs target and preset filled in already, and runs before the option values are read:
        // --preset with --sizes is refused for the combination, even if the sizes are malformed
        // too.
        checkPresetRequest(request, parser, options);
        if (!request.preset)
            checkPlainTarget(request, parser, options);
        request.inputs = files.mid(1);
        // A hicolor tree is a folder of sizes; the icon in it is named after the master.
        const QString named = request.preset == Preset::Hicolor ? request.inputs.first() : request.target;
        // A given --name wins even when it is empty; makePresetSet falls back to the first input
        // for an empty one.
        request.name = parser.isSet(options.name) ? parser.value(options.name) : iconNameOf(named);
        if (parser.isSet(options.sizes))
            request.sizes = sizesOption(parser.value(options.sizes));
        if (parser.isSet(options.depth))
            request.bits = depthOption(parser.value(options.depth));
        request.classic = parser.isSet(options.classic);
        // Stands outside the preset test, so --palette and --dither work with presets too.
        readColourOptions(request, parser, options);
        request.force = parser.isSet(options.force);
        return request;
    }

    // A picture or a drawing, by content. Pictures larger than an icon image are only
    // taken as sources of sizes to scale down, which --sizes or a preset asks for.
    void readInput(const QString& path, bool scaled, MasterPictures& masters)
    {
        openInputFile(path); // says why a name is no readable file, as every command does
        QByteArray bytes = ReadWholeFile(path);
        // The content decides, so an SVG under another extension is still read as a drawing.
        if (looksLikeSvg(bytes)) {
            // The bytes move into the drawing, so the function must return here and not go on to
            // IconPictureOf with them.
            masters.addDrawing(std::make_shared<SvgDrawing>(std::move(bytes), path));
            return;
        }
        QImage picture = IconPictureOf(bytes, path, true);
        // Only the width is compared, and the message gives it for both sides. A width of exactly
        // PngImageSide passes.
        if (!scaled && picture.width() > PngImageSide)
            throw Exception(
                QStringLiteral("%1 is %2x%2 pixels; an icon image is at most %3x%3 pixels, so give "
                               "--sizes to scale it down.")
                    .arg(path)
                    .arg(picture.width())
                    .arg(PngImageSide));
        masters.addPicture(std::move(picture));
    }

    // Sizes are only made by scaling down: a larger one would be a blurred guess.
    void checkSizes(const MakeRequest& request, const MasterPictures& masters)
    {
        // Stops at the first size that cannot be made, before any image is scaled. With a largest
        // picture of 128 pixels, a request for 16,256 fails on 256, and 16 is not made alone.
        for (int size : request.sizes)
            if (!masters.canMake(size))
                throw Exception(QStringLiteral("--sizes asks for %1 pixels, but the largest picture is %2 "
                                               "pixels; sizes are only made by scaling down, so %3 was not "
                                               "written.")
                                    .arg(size)
                                    .arg(masters.largestPicture())
                                    .arg(request.target));
    }

    // Takes over the icon: it is saved directly as .ico, or moved into a library of one icon under
    // request.name. Both lambdas save to the path that writeOutput hands them, not to
    // request.target.
    void writeIcon(const MakeRequest& request, std::unique_ptr<TAdvancedIcon> icon)
    {
        if (!request.library) {
            writeOutput(
                request.target, request.force, [&icon](const QString& path) { icon->SaveToFile(path); });
            return;
        }
        TIconLibrary library;
        library.Icons.AddIcon(request.name, std::move(icon));
        writeOutput(
            request.target, request.force, [&library](const QString& path) { library.SaveToFile(path); });
    }

    // Takes the request by value, because the sizes may be filled in here while the caller's copy
    // is const.
    void makePlainIcon(MakeRequest request, const MasterPictures& masters)
    {
        // A drawing has no size of its own, so without --sizes it gives the usual set.
        if (request.sizes.empty() && masters.drawing() != nullptr)
            request.sizes = windowsSides();
        // Comes after the default set is filled in, so those sizes are checked as well, and before
        // MakeIcon, which gets only sizes that can be made.
        checkSizes(request, masters);
        writeIcon(request, MakeIcon(masters, request.sizes, request.bits, request.reduction));
    }

    // An empty path means that the target itself is the file. Otherwise the path lies under the
    // target folder: target "out" with "a/b.png" gives "out/a/b.png".
    QString setFilePath(const MakeRequest& request, const SetFile& file)
    {
        return file.path.isEmpty() ? request.target : QDir(request.target).filePath(file.path);
    }

    // All files are built before the first is written, and an existing one (without
    // --force) stops the set before anything is written.
    void makePresetSet(const MakeRequest& request, const MasterPictures& masters, Console& console)
    {
        // The name is passed through safeFileName here, while writeIcon stores it in a library as
        // given.
        const SetOptions options { .classic = request.classic,
            .reduction = request.reduction,
            .name
            = safeFileName(request.name.isEmpty() ? iconNameOf(request.inputs.first()) : request.name) };
        const std::vector<SetFile> files = makeSet(*request.preset, masters, options);
        // A loop of its own, so that every path is looked at before the first write; checking
        // while writing could leave half a set behind. With --force the check is skipped.
        if (!request.force)
            for (const SetFile& file : files)
                if (struct stat status {}; linkStatus(setFilePath(request, file), status) == 0)
                    throw Exception(
                        QStringLiteral("%1 exists and is kept (give --force to replace it), so no file "
                                       "of the set was written.")
                            .arg(setFilePath(request, file)));
        for (const SetFile& file : files) {
            const QString path = setFilePath(request, file);
            // A folder that cannot be created throws and ends the set, keeping the files already
            // written. A file that cannot be written is only reported, and the rest go on.
            if (makeFolders(QFileInfo(path).path()) != 0)
                throw Exception(
                    QStringLiteral("The folder %1 could not be created.").arg(QFileInfo(path).path()));
            try {
                // Gets force as well, so the rule on existing files is passed on to the write
                // itself.
                writeOutputBytes(path, request.force, file.bytes);
            } catch (const std::exception& error) {
                console.fail(path, messageOf(error));
            }
        }
    }

} // namespace

void runMake(const QStringList& arguments, Console& console)
{
    // Outside the try blocks below, so a usage error reaches the caller instead of being reported
    // as a failure of the target.
    const std::optional<MakeRequest> parsed = parseMake(arguments, console);
    if (!parsed)
        return;
    const MakeRequest& request = *parsed;

    // One unreadable picture spoils the icon, so nothing is written then.
    MasterPictures masters(request.preset ? presetSides(*request.preset) : std::set<int> {});
    // Goes on after a failure, so that one run names every bad input and not just the first.
    for (const QString& input : request.inputs) {
        try {
            // With a preset or --sizes the pictures will be scaled, so larger ones are welcome;
            // otherwise they are limited to PngImageSide.
            readInput(input, request.preset || !request.sizes.empty(), masters);
        } catch (const std::exception& error) {
            console.fail(input, messageOf(error));
        }
    }
    // The failures were reported one by one above, so complain adds only what follows for the
    // target.
    if (console.failures() > 0) {
        console.complain(QStringLiteral("%1 was not written.").arg(request.target));
        return;
    }
    try {
        // Comes before both ways of making the output, so a refusal leaves the files as they were.
        refuseInputAsOutput(request.target, request.inputs);
        if (request.preset)
            makePresetSet(request, masters, console);
        else
            makePlainIcon(request, masters);
    } catch (const std::exception& error) {
        // Receives what concerns the output as a whole, such as a size that cannot be made or an
        // existing file of a set.
        console.fail(request.target, messageOf(error));
    }
}

} // namespace emblo
