#include "Batch.h"
#include "BestPicture.h"
#include "Commands.h"
#include "Console.h"
#include "CursorSource.h"
#include "IconSource.h"
#include "ImageOutput.h"
#include "InputList.h"
#include "OutputFile.h"
#include "SafeName.h"
#include "icons/PictureFacts.h"
#include "platform/IconHandle.h"
#include "platform/PngPicture.h"

#include <QDir>
#include <QMultiHash>

#include <algorithm>
#include <optional>
#include <utility>

namespace emblo {

namespace {

    struct ExtractOptions {
        QDir folder;
        bool force = false;
    };

    // Which pictures a file gives besides its icons.
    struct PictureChoice {
        bool png = false;
        // --largest or --size: one PNG per icon, its best picture, in place of the rest.
        bool bestOnly = false;
        std::optional<int> bestSize;
    };

    // One picture to write as PNG: its bytes in the icon, decoded and encoded as the
    // files are written, so that encoding on the workers goes on while files are made.
    struct PictureOutput {
        PictureFacts facts;
        QByteArray picture;
    };

    // One icon to write: the bytes of its file and, with --png, its pictures.
    struct IconOutput {
        QString name;
        QString base;
        QString extension; // ".ico", ".cur" for a cursor, ".png" for its best picture alone
        QByteArray ico;
        std::vector<PictureOutput> pictures;
        // Said after the pictures before it: the budget ended there.
        QString budgetFailure;
        // Said in place of the icon's file: its one picture could not be made.
        QString failure;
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
        FileReader(const QString& path, PictureChoice choice)
            : choice_(choice)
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
            IconOutput icon { named.name, base, QStringLiteral(".ico"), {}, {}, {}, {} };
            const TIconImageList& images = named.icon->Images();
            if (images.Count() == 0)
                return icon;
            if (choice_.bestOnly) {
                readBest(named, icon);
                return icon;
            }
            // Each picture is read once, for the icon's file and its PNG alike.
            std::vector<QByteArray> pictures;
            if (hotspots) {
                icon.extension = QStringLiteral(".cur");
                icon.ico = curFileBytes(*named.icon, *hotspots);
                if (choice_.png)
                    pictures = named.icon->PictureBytes();
            } else {
                pictures = named.icon->PictureBytes();
                icon.ico = named.icon->IcoBytes(pictures);
            }
            for (uint16_t i = 0; choice_.png && !budgetSpent_ && i < images.Count(); ++i) {
                try {
                    budget_.charge(*images.Get(i), output_.path);
                    icon.pictures.push_back({ pictureFacts(*images.Get(i)), std::move(pictures[i]) });
                } catch (const EDecodeBudget& error) {
                    // Said once per file; the icons themselves are still written.
                    icon.budgetFailure = error.message();
                    budgetSpent_ = true;
                }
            }
            return icon;
        }

        void readBest(const NamedIcon& named, IconOutput& icon)
        {
            icon.extension = QStringLiteral(".png");
            try {
                const QImage picture = bestPictureOf(*named.icon, choice_.bestSize, budget_, output_.path);
                if (picture.isNull())
                    icon.failure
                        = QStringLiteral("no picture of icon \"%1\" decodes; nothing was written for it.")
                              .arg(named.name);
                else
                    icon.ico = PngBytes(picture);
            } catch (const std::exception& error) {
                icon.failure = messageOf(error);
            }
        }

        PictureChoice choice_;
        FileOutput output_;
        DecodeBudget budget_;
        bool budgetSpent_ = false;
    };

    // A picture as PNG: empty bytes when it does not decode, an error when it cannot be encoded.
    struct EncodedPicture {
        QByteArray png;
        QString error;
    };

    // Runs on a worker: decodes and encodes, touching nothing shared.
    EncodedPicture encode(const QByteArray& picture)
    {
        try {
            const IconHandle handle = picture.isEmpty() ? IconHandle() : IconHandle::decode(picture);
            return { handle.isNull() ? QByteArray() : PngBytes(handle.toImage(), PngEffort::Quick), {} };
        } catch (const std::exception& error) {
            return { {}, messageOf(error) };
        }
    }

    // Writes what files gave under names unique in this run; failures are reported per
    // file written, so one bad picture does not cost the others.
    class Writer {
    public:
        Writer(ExtractOptions options, BatchPlan plan, Console& console)
            : options_(std::move(options))
            , plan_(plan)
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
            if (!icon.failure.isEmpty()) {
                console_.fail(source, icon.failure);
                return;
            }
            const QString icoName = names_.take(icon.base, icon.extension);
            if (icon.ico.isEmpty()) {
                console_.fail(source,
                    QStringLiteral("icon \"%1\" has no images; nothing was written for it.").arg(icon.name));
                return;
            }
            write(source, icoName, icon.ico);
            writePictures(source, icon.name, icoName.chopped(4), icon.pictures);
            if (!icon.budgetFailure.isEmpty())
                console_.fail(source, icon.budgetFailure);
        }

        // The pictures are encoded on the workers a run at a time while this thread makes
        // the files of the runs done, in order, so names and messages come as they would
        // one by one. Making files is the kernel's work, done under the folder's lock;
        // encoding beside it hides most of its cost.
        void writePictures(const QString& source, const QString& iconName, const QString& base,
            const std::vector<PictureOutput>& pictures)
        {
            const size_t count = pictures.size();
            const size_t run = std::clamp<size_t>(count / (4 * size_t(plan_.jobs)), 1, kPicturesPerRun);
            std::vector<EncodedPicture> encoded(count);
            const BatchPlan plan { .jobs = plan_.jobs, .unordered = false };
            runBatch((count + run - 1) / run, plan,
                [&](size_t r) {
                    for (size_t i = r * run; i < std::min(count, (r + 1) * run); ++i)
                        encoded[i] = encode(pictures[i].picture);
                },
                [&](size_t r) {
                    for (size_t i = r * run; i < std::min(count, (r + 1) * run); ++i)
                        writePicture(
                            source, iconName, base, pictures[i].facts, std::exchange(encoded[i], {}));
                });
        }

        void writePicture(const QString& source, const QString& iconName, const QString& base,
            const PictureFacts& facts, const EncodedPicture& picture)
        {
            const QString pngName = names_.take(
                // Joined, not arg()'d: a '%' in the icon's name would be taken for a place.
                base + QLatin1Char('-') + QString::number(facts.width) + QLatin1Char('x')
                    + QString::number(facts.height) + QLatin1Char('-') + QString::number(facts.bits),
                QStringLiteral(".png"));
            if (!picture.error.isEmpty()) {
                console_.fail(source, picture.error);
                return;
            }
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

        static constexpr size_t kPicturesPerRun = 256;

        ExtractOptions options_;
        BatchPlan plan_;
        Console& console_;
        UniqueNames names_;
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
    const InputList inputs;
    const BatchOptions batch;
    inputs.addTo(parser);
    batch.addTo(parser);
    if (!parseCommand(parser, QStringLiteral("extract"), arguments, console))
        return;
    const BatchPlan plan = batch.plan(parser);
    const QStringList files = inputs.files(parser, QStringLiteral("extract"), console);

    const std::optional<int> bestSize = bestSizeOption(parser, png, largest, size);
    const QString folder = parser.isSet(output) ? parser.value(output) : QStringLiteral(".");
    if (folder.isEmpty())
        throw EUsage(QStringLiteral("The output folder name is empty."));
    if (!QDir().mkpath(folder)) {
        console.fail(folder, QStringLiteral("The folder %1 cannot be created.").arg(folder));
        return;
    }
    const PictureChoice choice { .png = parser.isSet(png),
        .bestOnly = parser.isSet(largest) || parser.isSet(size),
        .bestSize = bestSize };
    Writer writer({ .folder = QDir(folder), .force = parser.isSet(force) }, plan, console);
    std::vector<FileOutput> outputs(size_t(files.size()));
    int finished = 0;
    runBatch(
        outputs.size(), plan,
        [&](size_t i) { outputs[i] = FileReader(files.at(qsizetype(i)), choice).read(); },
        [&](size_t i) {
            console.progress(finished++, int(files.size()), files.at(qsizetype(i)));
            writer.writeFile(std::exchange(outputs[i], FileOutput()));
        });
}

} // namespace emblo
