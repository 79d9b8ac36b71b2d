#include "Commands.h"
#include "Console.h"
#include "IconSource.h"
#include "ImageOutput.h"
#include "OutputFile.h"
#include "platform/PngPicture.h"

namespace emblo {

namespace {

    constexpr int kDefaultSize = 128;
    constexpr int kMaxSize = 1024;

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

    QImage firstIconThumbnail(const QString& path, int size)
    {
        const IconFile file = readIconFile(path);
        if (file.icons.empty())
            throw Exception(QStringLiteral("%1 holds no icons; no thumbnail was written.").arg(path));
        DecodeBudget budget;
        budget.addInput(file.size);
        QImage thumbnail = thumbnailOf(*file.icons.front().icon, size, budget, path);
        if (thumbnail.isNull())
            throw Exception(
                QStringLiteral("The first icon of %1 has no picture that decodes; no thumbnail was written.")
                    .arg(path));
        return thumbnail;
    }

} // namespace

void runThumbnail(const QStringList& arguments, Console& console)
{
    QCommandLineParser parser;
    const QCommandLineOption sizeArgument(
        QStringList { QStringLiteral("s"), QStringLiteral("size") }, QString(), QStringLiteral("SIZE"));
    parser.addOption(sizeArgument);
    if (!parseCommand(parser, QStringLiteral("thumbnail"), arguments, console))
        return;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        throw EUsage(QStringLiteral("thumbnail needs one file to read and one PNG file to write."));
    const int size = parser.isSet(sizeArgument) ? sizeOption(parser.value(sizeArgument)) : kDefaultSize;

    try {
        // A thumbnail is a cache entry: file managers hand over a fresh name and
        // expect it written, so an existing file is replaced.
        refuseInputAsOutput(files.at(1), { files.at(0) });
        writeOutputBytes(files.at(1), true, PngBytes(firstIconThumbnail(files.at(0), size)));
    } catch (const std::exception& error) {
        console.fail(files.at(0), messageOf(error));
    }
}

} // namespace emblo
