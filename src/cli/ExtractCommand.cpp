#include "BestPicture.h"
#include "Commands.h"
#include "Console.h"
#include "IconSource.h"
#include "ImageOutput.h"
#include "OutputFile.h"
#include "SafeName.h"
#include "icons/PictureFacts.h"
#include "platform/PngPicture.h"
#include "platform/Streams.h"

#include <QDir>
#include <QMultiHash>

namespace emblo {

namespace {

    struct ExtractOptions {
        QDir folder;
        bool png = false;
        bool force = false;
        // --largest or --size: one PNG per icon, its best picture, in place of the rest.
        bool bestOnly = false;
        std::optional<int> bestSize;
    };

    // Writes one icon and, when asked, its pictures; failures are reported per file
    // written, so one bad picture does not cost the others.
    class Extractor {
    public:
        Extractor(ExtractOptions options, Console& console)
            : options_(std::move(options))
            , console_(console)
        {
        }

        void extractFile(const QString& path)
        {
            const IconFile file = readIconFileReporting(path, console_);
            budget_.addInput(file.size);
            budgetSpent_ = false;
            const int count = int(file.icons.size());
            QMultiHash<QString, quint32> languagesSeen;
            for (int i = 0; i < count; ++i) {
                if (count >= Console::kProgressThreshold)
                    console_.progress(i, count, path);
                const NamedIcon& named = file.icons[size_t(i)];
                QString base = safeFileName(named.name);
                // A later language of a group takes its language into its file name.
                if (size_t(i) < file.languages.size()) {
                    const quint32 language = file.languages[size_t(i)];
                    if (languagesSeen.contains(named.name) && !languagesSeen.contains(named.name, language))
                        base += QStringLiteral("-%1").arg(language);
                    languagesSeen.insert(named.name, language);
                }
                extractIcon(path, named, base);
            }
        }

    private:
        void extractIcon(const QString& source, const NamedIcon& named, const QString& base)
        {
            const TIconImageList& images = named.icon->Images();
            if (images.Count() == 0) {
                console_.fail(source,
                    QStringLiteral("icon \"%1\" has no images; nothing was written for it.").arg(named.name));
                return;
            }
            if (options_.bestOnly) {
                extractBest(source, named, base);
                return;
            }
            const QString icoName = names_.take(base, QStringLiteral(".ico"));
            TMemoryStream stream;
            named.icon->SaveToStream(stream);
            write(source, icoName, stream.Bytes());
            if (!options_.png)
                return;
            for (uint16_t i = 0; i < images.Count(); ++i)
                extractPicture(source, named.name, icoName.chopped(4), *images.Get(i));
        }

        void extractPicture(
            const QString& source, const QString& iconName, const QString& base, const TIconImage& image)
        {
            if (budgetSpent_)
                return;
            const PictureFacts facts = pictureFacts(image);
            QImage picture;
            try {
                picture = budget_.decode(image, source);
            } catch (const EDecodeBudget& error) {
                // Said once per file; the icons themselves are still written.
                console_.fail(source, error.message());
                budgetSpent_ = true;
                return;
            }
            const QString pngName = names_.take(
                QStringLiteral("%1-%2x%3-%4").arg(base).arg(facts.width).arg(facts.height).arg(facts.bits),
                QStringLiteral(".png"));
            if (picture.isNull()) {
                console_.fail(source,
                    QStringLiteral("a %1x%2 picture of icon \"%3\" does not decode; %4 was not written.")
                        .arg(facts.width)
                        .arg(facts.height)
                        .arg(iconName, pngName));
                return;
            }
            try {
                write(source, pngName, PngBytes(picture));
            } catch (const std::exception& error) {
                console_.fail(source, messageOf(error));
            }
        }

        void extractBest(const QString& source, const NamedIcon& named, const QString& base)
        {
            const QString pngName = names_.take(base, QStringLiteral(".png"));
            QImage picture;
            try {
                picture = bestPictureOf(*named.icon, options_.bestSize, budget_, source);
            } catch (const std::exception& error) {
                console_.fail(source, messageOf(error));
                return;
            }
            if (picture.isNull()) {
                console_.fail(source,
                    QStringLiteral("no picture of icon \"%1\" decodes; %2 was not written.")
                        .arg(named.name, pngName));
                return;
            }
            write(source, pngName, PngBytes(picture));
        }

        void write(const QString& source, const QString& name, const QByteArray& bytes)
        {
            const QString target = options_.folder.filePath(name);
            try {
                if (options_.force) // without it the name is claimed anew, so it is no input
                    refuseInputAsOutput(target, { source });
                writeOutputBytes(target, options_.force, bytes);
            } catch (const std::exception& error) {
                console_.fail(source, messageOf(error));
            }
        }

        ExtractOptions options_;
        Console& console_;
        UniqueNames names_;
        DecodeBudget budget_;
        bool budgetSpent_ = false;
    };

    std::optional<int> bestSizeOption(const QCommandLineParser& parser, const QCommandLineOption& png,
        const QCommandLineOption& largest, const QCommandLineOption& size)
    {
        if ((parser.isSet(largest) || parser.isSet(size)) && !parser.isSet(png))
            throw EUsage(QStringLiteral(
                "--largest and --size choose the picture --png writes; give --png with them."));
        if (parser.isSet(largest) && parser.isSet(size))
            throw EUsage(QStringLiteral(
                "--largest and --size each choose the one picture to write; give one of them."));
        if (!parser.isSet(size))
            return std::nullopt;
        bool ok = false;
        const int side = parser.value(size).toInt(&ok);
        if (!ok || side < 1 || side > MaxBestPictureSize)
            throw EUsage(QStringLiteral("--size takes a whole number of pixels from 1 to %1, not '%2'.")
                             .arg(MaxBestPictureSize)
                             .arg(parser.value(size)));
        return side;
    }

} // namespace

void runExtract(const QStringList& arguments, Console& console)
{
    QCommandLineParser parser;
    const QCommandLineOption output(
        QStringList { QStringLiteral("o"), QStringLiteral("output") }, QString(), QStringLiteral("DIR"));
    const QCommandLineOption png(QStringLiteral("png"));
    const QCommandLineOption force(QStringLiteral("force"));
    const QCommandLineOption largest(QStringLiteral("largest"));
    const QCommandLineOption size(QStringLiteral("size"), QString(), QStringLiteral("N"));
    parser.addOptions({ output, png, force, largest, size });
    if (!parseCommand(parser, QStringLiteral("extract"), arguments, console))
        return;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        throw EUsage(QStringLiteral("extract needs at least one file."));

    const std::optional<int> bestSize = bestSizeOption(parser, png, largest, size);
    const QString folder = parser.isSet(output) ? parser.value(output) : QStringLiteral(".");
    if (folder.isEmpty())
        throw EUsage(QStringLiteral("The output folder name is empty."));
    if (!QDir().mkpath(folder)) {
        console.fail(folder, QStringLiteral("The folder %1 cannot be created.").arg(folder));
        return;
    }
    Extractor extractor({ .folder = QDir(folder),
                            .png = parser.isSet(png),
                            .force = parser.isSet(force),
                            .bestOnly = parser.isSet(largest) || parser.isSet(size),
                            .bestSize = bestSize },
        console);
    for (qsizetype i = 0; i < files.size(); ++i) {
        console.progress(int(i), int(files.size()), files.at(i));
        try {
            extractor.extractFile(files.at(i));
        } catch (const std::exception& error) {
            console.fail(files.at(i), messageOf(error));
        }
    }
}

} // namespace emblo
