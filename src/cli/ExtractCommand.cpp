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
#include "platform/PathCalls.h"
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

    // One picture to write as PNG. A file of few pictures has them encoded by its reader,
    // as files are read side by side; one of many keeps their bytes, and the writer has
    // them encoded on the workers while it makes the files (see Writer::writeFile).
    struct PictureOutput {
        PictureFacts facts;
        QByteArray picture;
        std::optional<EncodedPicture> encoded;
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
            if (pictureCount() < kPicturesLeftToTheWriter)
                encodeAll();
            return std::move(output_);
        }

        // From this many pictures a file's are encoded as it is written, beside the writes.
        static constexpr size_t kPicturesLeftToTheWriter = 256;

    private:
        size_t pictureCount() const
        {
            size_t count = 0;
            for (const IconOutput& icon : output_.icons)
                count += icon.pictures.size();
            return count;
        }

        void encodeAll()
        {
            for (IconOutput& icon : output_.icons)
                for (PictureOutput& picture : icon.pictures)
                    picture.encoded = encode(std::exchange(picture.picture, {}));
        }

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
                    icon.pictures.push_back({ pictureFacts(*images.Get(i)), std::move(pictures[i]), {} });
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

        // The pictures left to encode are encoded on the workers a run at a time while
        // this thread makes the files of the runs done, in order, so names and messages
        // come as they would one by one. Making files is the kernel's work, done under
        // the folder's lock; encoding beside it hides most of its cost.
        void writeFile(const FileOutput& file)
        {
            for (const QString& problem : file.problems)
                console_.fail(file.path, problem);
            if (!file.error.isEmpty())
                console_.fail(file.path, file.error);
            const std::vector<Item> items = itemsOf(file);
            std::vector<EncodedPicture> encoded(items.size());
            size_t toEncode = 0;
            for (const Item& item : items)
                toEncode += item.picture && !item.picture->encoded ? 1 : 0;
            // Encoded already (or nothing to encode): one run, written here.
            const size_t run = toEncode == 0 ? std::max<size_t>(items.size(), 1)
                                             : std::clamp<size_t>(items.size() / (4 * size_t(plan_.jobs)),
                                                 kMinItemsPerRun, kMaxItemsPerRun);
            const auto each = [&](size_t r, auto&& call) {
                for (size_t i = r * run; i < std::min(items.size(), (r + 1) * run); ++i)
                    call(i);
            };
            std::vector<IconState> icons(file.icons.size());
            runBatch((items.size() + run - 1) / run, plan_,
                [&](size_t r) {
                    each(r, [&](size_t i) {
                        if (items[i].picture && !items[i].picture->encoded)
                            encoded[i] = encode(items[i].picture->picture);
                    });
                },
                [&](size_t r) {
                    each(r,
                        [&](size_t i) { writeItem(file, items[i], icons, std::exchange(encoded[i], {})); });
                });
        }

    private:
        // What the file's writing makes in turn: an icon's own file, then each of its pictures.
        struct Item {
            size_t icon = 0;
            const PictureOutput* picture = nullptr; // null for the icon's own file
            bool last = false; // the icon's last item
        };

        // An icon's file as written: the base of its pictures' names, unset when none are written.
        struct IconState {
            std::optional<QString> base;
        };

        static std::vector<Item> itemsOf(const FileOutput& file)
        {
            std::vector<Item> items;
            for (size_t i = 0; i < file.icons.size(); ++i) {
                const std::vector<PictureOutput>& pictures = file.icons[i].pictures;
                items.push_back({ i, nullptr, pictures.empty() });
                for (size_t k = 0; k < pictures.size(); ++k)
                    items.push_back({ i, &pictures[k], k + 1 == pictures.size() });
            }
            return items;
        }

        void writeItem(const FileOutput& file, const Item& item, std::vector<IconState>& icons,
            const EncodedPicture& encoded)
        {
            const IconOutput& icon = file.icons[item.icon];
            IconState& state = icons[item.icon];
            if (!item.picture) {
                const int count = int(file.icons.size());
                if (count >= Console::kProgressThreshold)
                    console_.progress(int(item.icon), count, file.path);
                state.base = writeIcon(file.path, icon);
            } else if (state.base) {
                writePicture(file.path, icon.name, *state.base, item.picture->facts,
                    item.picture->encoded ? *item.picture->encoded : encoded);
            }
            if (item.last && state.base && !icon.budgetFailure.isEmpty())
                console_.fail(file.path, icon.budgetFailure);
        }

        // The icon's own file; the base of its pictures' names, unset when it has no file.
        std::optional<QString> writeIcon(const QString& source, const IconOutput& icon)
        {
            if (!icon.failure.isEmpty()) {
                console_.fail(source, icon.failure);
                return std::nullopt;
            }
            const QString icoName = names_.take(icon.base, icon.extension);
            if (icon.ico.isEmpty()) {
                console_.fail(source,
                    QStringLiteral("icon \"%1\" has no images; nothing was written for it.").arg(icon.name));
                return std::nullopt;
            }
            write(source, icoName, icon.ico);
            return icoName.chopped(4);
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

        // Runs long enough that handing one to a worker costs little beside it.
        static constexpr size_t kMinItemsPerRun = 32;
        static constexpr size_t kMaxItemsPerRun = 256;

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
    if (makeFolders(folder) != 0) {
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
