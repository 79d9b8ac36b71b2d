/*
 * Lists the icons and cursors of many files as text, as one JSON array or as one JSON record a
 * line. runList checks the options, collects the files and hands them to runBatch: listFile builds
 * a Listing for each on a worker, and report puts it on the console from the main thread. The two
 * share only the listings vector, one slot per file. Failures travel inside the Listing, so
 * workers never use the console. The JSON array is printed at the very end, whereas the other
 * formats go out file by file.
 */
#include "Batch.h"
#include "Commands.h"
#include "Console.h"
#include "FileRecord.h"
#include "IconSource.h"
#include "ImpossibleValues.h"
#include "InputList.h"
#include "JsonLines.h"
#include "icons/PictureFacts.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <utility>

namespace emblo {

namespace {

    QString marked(const QString& value, bool impossible)
    {
        return impossible ? value + QStringLiteral(" (invalid)") : value;
    }

    // A count of 1 takes the first word and any other count the second, so zero reads "0 images".
    QString plural(qsizetype count, const char* one, const char* many)
    {
        return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
    }

    // One indented line with its break at the end, which fileText relies on when it inserts a
    // hotspot. A 32 by 32 image of 4 bits starts "32x32, 4 bits per pixel (stored 4), ". The two
    // depths have separate sources, pictureFacts and the image's own Info, and may differ.
    QString imageLine(const TIconImage& image)
    {
        const PictureFacts facts = pictureFacts(image);
        const ImpossibleValues impossible = impossibleValues(facts, qint64(image.Info().BytesInRes));
        const QString size = QStringLiteral("%1x%2").arg(facts.width).arg(facts.height);
        const QString bits = plural(facts.bits, "bit", "bits") + QStringLiteral(" per pixel");
        QString line = QStringLiteral("    %1, %2 (stored %3), ")
                           .arg(marked(size, impossible.size), marked(bits, impossible.bits))
                           .arg(image.Info().BitCount);
        line += facts.png ? QStringLiteral("PNG") : plural(facts.colors, "color", "colors");
        return line + QStringLiteral(", %1\n").arg(plural(qint64(image.Info().BytesInRes), "byte", "bytes"));
    }

    enum class ListFormat { Text, Json, JsonLines };

    // One file's listing, made on a worker and reported on the main thread.
    struct Listing {
        // Faults that did not stop the reading; each is reported as a failure of its own.
        QStringList problems;
        // Empty when the listing succeeded. Problems found before the error are kept beside it.
        QString error;
        // Of text, json and line, only the one for the chosen format is filled.
        QString text;
        QJsonObject json;
        QByteArray line; // the JSON Lines record, made on the worker too
    };

    // Declared ahead because listFile calls it.
    QString fileText(const IconFile& file);

    // Runs on a worker, so it returns what went wrong instead of reporting it. hashes matters to
    // JSON Lines alone.
    Listing listFile(const QString& path, ListFormat format, bool hashes)
    {
        Listing listing;
        try {
            const IconFile file = readIconFile(path);
            // Set before the record is made, because jsonLinesRecord adds the pictures it could
            // not hash to the same list.
            listing.problems = file.problems + file.cursorProblems;
            if (format == ListFormat::Text)
                listing.text = fileText(file);
            else if (format == ListFormat::Json)
                listing.json = QJsonDocument::fromJson(fileRecord(file, {})).object();
            else
                listing.line = jsonLinesRecord(file, hashes, listing.problems) + '\n';
        } catch (const std::exception& error) {
            listing.error = messageOf(error);
            // Both JSON formats give a failed file a record too, so their output has one entry per
            // input; text has nothing but the error on the console.
            if (format == ListFormat::JsonLines)
                listing.line = jsonLinesFailure(path, listing.error) + '\n';
            else if (format == ListFormat::Json)
                listing.json
                    = QJsonDocument::fromJson(failureRecord(path, listing.error, std::nullopt)).object();
        }
        return listing;
    }

    // after tells whether another file was reported before this one, failed or not; in text it
    // puts a blank line between listings.
    void report(const Listing& listing, const QString& path, ListFormat format, bool after,
        QJsonArray& results, Console& console)
    {
        for (const QString& problem : listing.problems)
            console.fail(path, problem);
        if (!listing.error.isEmpty())
            console.fail(path, listing.error);
        if (format == ListFormat::Json) {
            results.append(listing.json);
        } else if (format == ListFormat::JsonLines) {
            // One line per file, out at once: a consumer reads records while the run goes on.
            console.printUtf8(listing.line);
            console.flush();
        } else if (listing.error.isEmpty()) {
            console.print((after ? QStringLiteral("\n") : QString()) + listing.text);
        }
    }

    // "3 icons"; where the file holds cursors, they are counted apart: "1 icon, 2 cursors".
    QString countsText(const IconFile& file)
    {
        // A file with cursors alone leaves the icons out, giving "2 cursors" and not "0 icons, 2
        // cursors".
        qsizetype cursors = 0;
        for (size_t k = 0; k < file.icons.size(); ++k)
            cursors += file.isCursor(k) ? 1 : 0;
        const qsizetype icons = qsizetype(file.icons.size()) - cursors;
        if (cursors == 0)
            return plural(icons, "icon", "icons");
        const QString cursorCount = plural(cursors, "cursor", "cursors");
        return icons == 0 ? cursorCount : plural(icons, "icon", "icons") + QStringLiteral(", ") + cursorCount;
    }

    QString fileText(const IconFile& file)
    {
        QString text
            = QStringLiteral("%1: %2, %3\n").arg(printable(file.path), kindText(file.kind), countsText(file));
        // Counted over the whole file first, because the language is shown from the first group of
        // a repeated name onwards.
        QMap<QString, int> uses;
        for (const NamedIcon& named : file.icons)
            ++uses[named.name];
        for (size_t k = 0; k < file.icons.size(); ++k) {
            const NamedIcon& named = file.icons[k];
            const TIconImageList& list = named.icon->Images();
            // A group held in several languages: each is listed, so say which is which.
            const QString language = uses.value(named.name) > 1 && k < file.languages.size()
                ? QStringLiteral(" (language %1)").arg(file.languages[k])
                : QString();
            const bool cursor = file.isCursor(k);
            text
                += QStringLiteral("  %1%2%3: %4\n")
                       .arg(printable(named.name), language, cursor ? QStringLiteral(" (cursor)") : QString(),
                           plural(list.Count(), "image", "images"));
            for (uint16_t i = 0; i < list.Count(); ++i) {
                QString line = imageLine(*list.Get(i));
                // Hotspots run parallel to the images of group k, but an image may lack one, hence
                // the bound. Inserting at size() - 1 keeps the line break last: "... bytes,
                // hotspot 3,5" and then the break.
                if (cursor && i < file.hotspots[k].size())
                    line.insert(line.size() - 1,
                        QStringLiteral(", hotspot %1,%2")
                            .arg(file.hotspots[k][i].x())
                            .arg(file.hotspots[k][i].y()));
                text += line;
            }
        }
        return text;
    }

} // namespace

void runList(const QStringList& arguments, Console& console)
{
    constexpr int kRecordsWaitingPerJob = 128;
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption jsonl(QStringLiteral("jsonl"));
    const QCommandLineOption hashes(QStringLiteral("hashes"));
    parser.addOptions({ json, jsonl, hashes });
    const InputList inputs;
    const BatchOptions batch;
    inputs.addTo(parser);
    batch.addTo(parser);
    if (!parseCommand(parser, QStringLiteral("list"), arguments, console))
        return;
    // These pairs are refused before any file is looked for, so a wrong command line costs no walk
    // through folders.
    if (parser.isSet(json) && parser.isSet(jsonl))
        throw EUsage(QStringLiteral("--json and --jsonl are two ways of writing one list; choose one."));
    if (parser.isSet(hashes) && !parser.isSet(jsonl))
        throw EUsage(QStringLiteral("--hashes adds to the records of --jsonl, and --jsonl was not given."));
    BatchPlan plan = batch.plan(parser);
    // A record is small beside a file in reading: records may wait for a long file before
    // them while the jobs go on with the files after it. A long file takes as long as
    // a hundred small ones, so fewer would let the other jobs run dry behind it.
    plan.waiting = kRecordsWaitingPerJob * plan.jobs;
    const QStringList files = inputs.files(parser, QStringLiteral("list"), console);
    const ListFormat format = parser.isSet(jsonl) ? ListFormat::JsonLines
        : parser.isSet(json)                      ? ListFormat::Json
                                                  : ListFormat::Text;

    // Sized once and never resized, so each worker can fill its own slot without moving the
    // others.
    std::vector<Listing> listings(size_t(files.size()));
    QJsonArray results;
    int finished = 0;
    QElapsedTimer clock;
    clock.start();
    // The first function makes listing i on a worker, the second reports it on the main thread.
    // results, finished and the console belong to the second alone and so need no lock.
    runBatch(
        listings.size(), plan,
        [&](size_t i) { listings[i] = listFile(files.at(qsizetype(i)), format, parser.isSet(hashes)); },
        [&](size_t i) {
            // Taking the listing out empties its slot, so a long run does not hold the records it
            // has already reported.
            const Listing listing = std::exchange(listings[i], Listing());
            report(listing, files.at(qsizetype(i)), format, finished > 0, results, console);
            // The count goes up after report has used it, so the first file is reported with after
            // false and shown as 1 of the total.
            console.batchProgress(++finished, int(files.size()), double(clock.elapsed()) / 1000);
        });
    console.endProgress();
    // An array is one document and can only be closed once every file is in it. With no files it
    // is still printed, as an empty array.
    if (format == ListFormat::Json)
        console.print(QString::fromUtf8(QJsonDocument(results).toJson(QJsonDocument::Indented)));
}

} // namespace emblo
