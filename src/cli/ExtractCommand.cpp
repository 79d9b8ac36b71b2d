#include "Commands.h"
#include "Console.h"
#include "IconSource.h"
#include "ImageOutput.h"
#include "OrderedWork.h"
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
    };

    // Writes one icon and, when asked, its pictures; failures are reported per file
    // written, so one bad picture does not cost the others. Pictures are decoded here
    // and encoded on worker threads meanwhile; every file is written and every failure
    // reported in the order one thread would take.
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
            try {
                extractIcons(path, file);
            } catch (...) {
                work_.finish(); // what came before the failure is still written and reported
                throw;
            }
            work_.finish();
        }

    private:
        void extractIcons(const QString& path, const IconFile& file)
        {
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

        void extractIcon(const QString& source, const NamedIcon& named, const QString& base)
        {
            const QString icoName = names_.take(base, QStringLiteral(".ico"));
            const TIconImageList& images = named.icon->Images();
            if (images.Count() == 0) {
                fail(source,
                    QStringLiteral("icon \"%1\" has no images; nothing was written for it.").arg(named.name));
                return;
            }
            TMemoryStream stream;
            named.icon->SaveToStream(stream);
            work_.add([this, source, target = options_.folder.filePath(icoName), bytes = stream.Bytes()] {
                return write(source, target, bytes);
            });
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
                fail(source, error.message());
                budgetSpent_ = true;
                return;
            }
            const QString pngName = names_.take(
                QStringLiteral("%1-%2x%3-%4").arg(base).arg(facts.width).arg(facts.height).arg(facts.bits),
                QStringLiteral(".png"));
            if (picture.isNull()) {
                fail(source,
                    QStringLiteral("a %1x%2 picture of icon \"%3\" does not decode; %4 was not written.")
                        .arg(facts.width)
                        .arg(facts.height)
                        .arg(iconName, pngName));
                return;
            }
            const int64_t bytes = picture.sizeInBytes();
            work_.add(
                [this, source, target = options_.folder.filePath(pngName), picture = std::move(picture)] {
                    QByteArray png;
                    try {
                        png = PngBytes(picture, PngEffort::Quick);
                    } catch (const std::exception& error) {
                        return failure(source, messageOf(error));
                    }
                    return write(source, target, png);
                },
                bytes);
        }

        // Reported in turn with the files written before it.
        void fail(const QString& source, const QString& reason) { work_.then(failure(source, reason)); }

        // Runs on a worker: writes the file and gives back its failure to report, if any.
        OrderedWork::Step write(const QString& source, const QString& target, const QByteArray& bytes) const
        {
            try {
                if (options_.force) // without it the name is claimed anew, so it is no input
                    refuseInputAsOutput(target, { source });
                writeOutputBytes(target, options_.force, bytes);
            } catch (const std::exception& error) {
                return failure(source, messageOf(error));
            }
            return {};
        }

        OrderedWork::Step failure(const QString& source, const QString& reason) const
        {
            return [this, source, reason] { console_.fail(source, reason); };
        }

        ExtractOptions options_;
        Console& console_;
        UniqueNames names_;
        DecodeBudget budget_;
        bool budgetSpent_ = false;
        OrderedWork work_; // last, so its threads end before what its steps use goes
    };

} // namespace

void runExtract(const QStringList& arguments, Console& console)
{
    QCommandLineParser parser;
    const QCommandLineOption output(
        QStringList { QStringLiteral("o"), QStringLiteral("output") }, QString(), QStringLiteral("DIR"));
    const QCommandLineOption png(QStringLiteral("png"));
    const QCommandLineOption force(QStringLiteral("force"));
    parser.addOptions({ output, png, force });
    if (!parseCommand(parser, QStringLiteral("extract"), arguments, console))
        return;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        throw EUsage(QStringLiteral("extract needs at least one file."));

    const QString folder = parser.isSet(output) ? parser.value(output) : QStringLiteral(".");
    if (folder.isEmpty())
        throw EUsage(QStringLiteral("The output folder name is empty."));
    if (!QDir().mkpath(folder)) {
        console.fail(folder, QStringLiteral("The folder %1 cannot be created.").arg(folder));
        return;
    }
    Extractor extractor({ QDir(folder), parser.isSet(png), parser.isSet(force) }, console);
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
