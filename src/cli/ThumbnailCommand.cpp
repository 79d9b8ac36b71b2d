/*
 * Makes PNG thumbnails from the first icon of icon files, in one of two modes. With -o, the inputs
 * go through runBatch: the first callback decodes and encodes into a slot per input, the second
 * empties that slot, picks a file name and writes it. Without -o, two positional arguments name
 * the file to read and the PNG to write. A problem with one input goes to the console under its
 * name, while wrong usage leaves as EUsage.
 */
#include "Batch.h"
#include "Commands.h"
#include "Console.h"
#include "IconSource.h"
#include "ImageOutput.h"
#include "InputList.h"
#include "OutputFile.h"
#include "SafeName.h"
#include "platform/PathCalls.h"
#include "platform/PngPicture.h"

#include <QDir>

#include <utility>

namespace emblo {

namespace {

    constexpr int kDefaultSize = 128;
    constexpr int kMaxSize = 1024;

    // toInt clears ok for text that is no number and for one too large for an int, so "12x", an
    // empty value and "99999999999" get the same message as 0 or 1025.
    int sizeOption(const QString& text)
    {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (!ok || size < 1 || size > kMaxSize)
            throw EUsage(QStringLiteral("The size must be a whole number from 1 to %1, not '%2'.")
                             .arg(kMaxSize)
                             .arg(text));
        return size;
    }

    // Throws rather than return a null image, so callers can encode the result without a check.
    // Only the first icon is tried: when it does not decode, later icons are not looked at.
    QImage firstIconThumbnail(const QString& path, int size)
    {
        const IconFile file = readIconFile(path);
        if (file.icons.empty())
            throw Exception(QStringLiteral("%1 holds no icons; no thumbnail was written.").arg(path));
        // Each file gets a new budget, raised by its own size before decoding, so inputs do not
        // use up each other's share.
        DecodeBudget budget;
        budget.addInput(file.size);
        QImage thumbnail = thumbnailOf(*file.icons.front().icon, size, budget, path);
        if (thumbnail.isNull())
            throw Exception(
                QStringLiteral("The first icon of %1 has no picture that decodes; no thumbnail was written.")
                    .arg(path));
        return thumbnail;
    }

    // One input's thumbnail as PNG bytes, or why there is none.
    struct Thumbnail {
        QByteArray png;
        QString error;
    };

    // Many inputs, each written into the folder as its name without folder and extension,
    // made safe and unique in this run.
    void writeThumbnails(
        const QStringList& files, const QString& folder, int size, const BatchPlan& plan, Console& console)
    {
        // QDir takes an empty path for the current folder, so the thumbnails would land there.
        if (folder.isEmpty())
            throw EUsage(QStringLiteral("The output folder name is empty."));
        if (makeFolders(folder) != 0) {
            console.fail(folder, QStringLiteral("The folder %1 cannot be created.").arg(folder));
            return;
        }
        // Used only by the second callback, so the order of its calls decides who gets a suffix:
        // a/x.ico and b/x.ico become x.png and x-2.png.
        UniqueNames names;
        // Sized once and not resized afterwards, so both callbacks can reach a slot by its index.
        std::vector<Thumbnail> made(size_t(files.size()));
        runBatch(
            made.size(), plan,
            [&](size_t i) {
                try {
                    made[i].png = PngBytes(firstIconThumbnail(files.at(qsizetype(i)), size));
                } catch (const std::exception& error) {
                    // The failure is kept as text, for the second callback to report under the
                    // input's name.
                    made[i].error = messageOf(error);
                }
            },
            [&](size_t i) {
                const QString& input = files.at(qsizetype(i));
                // Moving the slot out frees the PNG bytes when this call ends, not when the whole
                // batch does.
                const Thumbnail thumbnail = std::exchange(made[i], Thumbnail());
                try {
                    // Thrown again so that decoding and writing failures share the catch below. It
                    // comes before names.take, so a failed input uses up no name.
                    if (!thumbnail.error.isEmpty())
                        throw Exception(thumbnail.error);
                    const QString target = QDir(folder).filePath(
                        names.take(safeFileName(iconNameOf(input)), QStringLiteral(".png")));
                    // Must come before the write, which replaces an existing file.
                    refuseInputAsOutput(target, { input });
                    writeOutputBytes(target, true, thumbnail.png);
                } catch (const std::exception& error) {
                    console.fail(input, messageOf(error));
                }
            });
    }

} // namespace

void runThumbnail(const QStringList& arguments, Console& console)
{
    QCommandLineParser parser;
    const QCommandLineOption sizeArgument(
        QStringList { QStringLiteral("s"), QStringLiteral("size") }, QString(), QStringLiteral("SIZE"));
    const QCommandLineOption output(
        QStringList { QStringLiteral("o"), QStringLiteral("output") }, QString(), QStringLiteral("DIR"));
    parser.addOptions({ sizeArgument, output });
    const InputList inputs;
    const BatchOptions batch;
    inputs.addTo(parser);
    batch.addTo(parser);
    if (!parseCommand(parser, QStringLiteral("thumbnail"), arguments, console))
        return;
    // Checked before either mode starts, so a bad size stops the command before a folder is made
    // or a file is read.
    const int size = parser.isSet(sizeArgument) ? sizeOption(parser.value(sizeArgument)) : kDefaultSize;
    if (parser.isSet(output)) {
        const BatchPlan plan = batch.plan(parser);
        writeThumbnails(inputs.files(parser, QStringLiteral("thumbnail"), console), parser.value(output),
            size, plan, console);
        return;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2 || inputs.isSet(parser))
        throw EUsage(
            QStringLiteral("thumbnail needs one file to read and one PNG file to write, or -o DIR for "
                           "many files."));

    try {
        // A thumbnail is a cache entry: file managers hand over a fresh name and
        // expect it written, so an existing file is replaced.
        refuseInputAsOutput(files.at(1), { files.at(0) });
        // The thumbnail is complete before writeOutputBytes is entered, so an input that fails to
        // decode leaves an existing target as it was.
        writeOutputBytes(files.at(1), true, PngBytes(firstIconThumbnail(files.at(0), size)));
    } catch (const std::exception& error) {
        console.fail(files.at(0), messageOf(error));
    }
}

} // namespace emblo
