#include "Batch.h"
#include "Commands.h"
#include "Console.h"
#include "CursorSource.h"
#include "IconSource.h"
#include "ImageOutput.h"
#include "InputList.h"
#include "OutputFile.h"
#include "SafeName.h"
#include "icons/PictureFacts.h"
#include "platform/PngPicture.h"
#include "platform/Streams.h"

#include <QDir>
#include <QMultiHash>

#include <utility>

namespace emblo {

namespace {

    struct ExtractOptions {
        QDir folder;
        bool png = false;
        bool force = false;
    };

    // One picture to write as PNG: its bytes, or empty ones when it does not decode.
    struct PictureOutput {
        PictureFacts facts;
        QByteArray png;
    };

    // One icon to write: the .ico bytes and, with --png, its pictures.
    struct IconOutput {
        QString name;
        QString base;
        QString extension; // ".ico", or ".cur" for a cursor
        QByteArray ico;
        std::vector<PictureOutput> pictures;
        // Said after the pictures before it: the budget ended there.
        QString budgetFailure;
    };

    // What one file gives: made on a worker, written on the main thread in order, so
    // names taken in this run do not depend on which file ends first.
    struct FileOutput {
        QString path;
        QStringList problems;
        QString error;
        std::vector<IconOutput> icons;
    };

    // Reads one file and encodes what extract writes of it, within the file's own budget.
    class FileReader {
    public:
        FileReader(const QString& path, bool png)
            : png_(png)
        {
            output_.path = path;
        }

        FileOutput read()
        {
            try {
                readIcons();
            } catch (const std::exception& error) {
                output_.error = messageOf(error);
            }
            return std::move(output_);
        }

    private:
        void readIcons()
        {
            const IconFile file = readIconFile(output_.path);
            output_.problems = file.problems + file.cursorProblems;
            budget_.addInput(file.size);
            QMultiHash<QString, quint32> languagesSeen;
            for (size_t i = 0; i < file.icons.size(); ++i) {
                const NamedIcon& named = file.icons[i];
                QString base = safeFileName(named.name);
                // A later language of a group takes its language into its file name.
                if (i < file.languages.size()) {
                    const quint32 language = file.languages[i];
                    if (languagesSeen.contains(named.name) && !languagesSeen.contains(named.name, language))
                        base += QStringLiteral("-%1").arg(language);
                    languagesSeen.insert(named.name, language);
                }
                output_.icons.push_back(
                    readIcon(named, base, file.isCursor(i) ? &file.hotspots[i] : nullptr));
            }
        }

        IconOutput readIcon(const NamedIcon& named, const QString& base, const std::vector<QPoint>* hotspots)
        {
            IconOutput icon { named.name, base, QStringLiteral(".ico"), {}, {}, {} };
            const TIconImageList& images = named.icon->Images();
            if (images.Count() == 0)
                return icon;
            if (hotspots) {
                icon.extension = QStringLiteral(".cur");
                icon.ico = curFileBytes(*named.icon, *hotspots);
            } else {
                TMemoryStream stream;
                named.icon->SaveToStream(stream);
                icon.ico = stream.Bytes();
            }
            for (uint16_t i = 0; png_ && !budgetSpent_ && i < images.Count(); ++i) {
                try {
                    const QImage picture = budget_.decode(*images.Get(i), output_.path);
                    icon.pictures.push_back({ pictureFacts(*images.Get(i)),
                        picture.isNull() ? QByteArray() : PngBytes(picture) });
                } catch (const EDecodeBudget& error) {
                    // Said once per file; the icons themselves are still written.
                    icon.budgetFailure = error.message();
                    budgetSpent_ = true;
                }
            }
            return icon;
        }

        bool png_;
        FileOutput output_;
        DecodeBudget budget_;
        bool budgetSpent_ = false;
    };

    // Writes what files gave under names unique in this run; failures are reported per
    // file written, so one bad picture does not cost the others.
    class Writer {
    public:
        Writer(ExtractOptions options, Console& console)
            : options_(std::move(options))
            , console_(console)
        {
        }

        void writeFile(const FileOutput& file)
        {
            for (const QString& problem : file.problems)
                console_.fail(file.path, problem);
            if (!file.error.isEmpty())
                console_.fail(file.path, file.error);
            const int count = int(file.icons.size());
            for (int i = 0; i < count; ++i) {
                if (count >= Console::kProgressThreshold)
                    console_.progress(i, count, file.path);
                writeIcon(file.path, file.icons[size_t(i)]);
            }
        }

    private:
        void writeIcon(const QString& source, const IconOutput& icon)
        {
            const QString icoName = names_.take(icon.base, icon.extension);
            if (icon.ico.isEmpty()) {
                console_.fail(source,
                    QStringLiteral("icon \"%1\" has no images; nothing was written for it.").arg(icon.name));
                return;
            }
            write(source, icoName, icon.ico);
            for (const PictureOutput& picture : icon.pictures)
                writePicture(source, icon.name, icoName.chopped(4), picture);
            if (!icon.budgetFailure.isEmpty())
                console_.fail(source, icon.budgetFailure);
        }

        void writePicture(
            const QString& source, const QString& iconName, const QString& base, const PictureOutput& picture)
        {
            const PictureFacts& facts = picture.facts;
            const QString pngName = names_.take(
                QStringLiteral("%1-%2x%3-%4").arg(base).arg(facts.width).arg(facts.height).arg(facts.bits),
                QStringLiteral(".png"));
            if (picture.png.isEmpty()) {
                console_.fail(source,
                    QStringLiteral("a %1x%2 picture of icon \"%3\" does not decode; %4 was not written.")
                        .arg(facts.width)
                        .arg(facts.height)
                        .arg(iconName, pngName));
                return;
            }
            write(source, pngName, picture.png);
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
    const InputList inputs;
    const BatchOptions batch;
    inputs.addTo(parser);
    batch.addTo(parser);
    if (!parseCommand(parser, QStringLiteral("extract"), arguments, console))
        return;
    const BatchPlan plan = batch.plan(parser);
    const QStringList files = inputs.files(parser, QStringLiteral("extract"), console);

    const QString folder = parser.isSet(output) ? parser.value(output) : QStringLiteral(".");
    if (folder.isEmpty())
        throw EUsage(QStringLiteral("The output folder name is empty."));
    if (!QDir().mkpath(folder)) {
        console.fail(folder, QStringLiteral("The folder %1 cannot be created.").arg(folder));
        return;
    }
    Writer writer({ QDir(folder), parser.isSet(png), parser.isSet(force) }, console);
    std::vector<FileOutput> outputs(size_t(files.size()));
    int finished = 0;
    runBatch(
        outputs.size(), plan,
        [&](size_t i) { outputs[i] = FileReader(files.at(qsizetype(i)), parser.isSet(png)).read(); },
        [&](size_t i) {
            console.progress(finished++, int(files.size()), files.at(qsizetype(i)));
            writer.writeFile(std::exchange(outputs[i], FileOutput()));
        });
}

} // namespace emblo
