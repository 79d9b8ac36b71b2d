#include "Commands.h"
#include "Console.h"
#include "IconSource.h"
#include "ImpossibleValues.h"
#include "icons/PictureFacts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace emblo {

namespace {

    QJsonObject imageJson(const TIconImage& image)
    {
        const PictureFacts facts = pictureFacts(image);
        QJsonObject json {
            { QStringLiteral("width"), facts.width },
            { QStringLiteral("height"), facts.height },
            { QStringLiteral("bits"), facts.bits },
            { QStringLiteral("stored_bits"), image.Info().BitCount },
            { QStringLiteral("colors"), facts.colors },
            { QStringLiteral("bytes"), qint64(image.Info().BytesInRes) },
            { QStringLiteral("png"), facts.png },
        };
        const ImpossibleValues impossible = impossibleValues(facts, qint64(image.Info().BytesInRes));
        if (impossible.any()) {
            QJsonArray invalid;
            if (impossible.size)
                invalid.append(QStringLiteral("size"));
            if (impossible.bits)
                invalid.append(QStringLiteral("bits"));
            json.insert(QStringLiteral("invalid"), invalid);
        }
        return json;
    }

    QString marked(const QString& value, bool impossible)
    {
        return impossible ? value + QStringLiteral(" (invalid)") : value;
    }

    QJsonObject fileJson(const IconFile& file)
    {
        QJsonArray icons;
        for (size_t k = 0; k < file.icons.size(); ++k) {
            const NamedIcon& named = file.icons[k];
            QJsonArray images;
            const TIconImageList& list = named.icon->Images();
            for (uint16_t i = 0; i < list.Count(); ++i)
                images.append(imageJson(*list.Get(i)));
            QJsonObject icon { { QStringLiteral("name"), named.name }, { QStringLiteral("images"), images } };
            if (k < file.languages.size())
                icon.insert(QStringLiteral("language"), qint64(file.languages[k]));
            icons.append(icon);
        }
        return QJsonObject {
            { QStringLiteral("file"), file.path },
            { QStringLiteral("kind"), kindText(file.kind) },
            { QStringLiteral("icons"), icons },
        };
    }

    QString plural(qsizetype count, const char* one, const char* many)
    {
        return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
    }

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

    QString fileText(const IconFile& file)
    {
        QString text = QStringLiteral("%1: %2, %3\n")
                           .arg(printable(file.path), kindText(file.kind),
                               plural(qsizetype(file.icons.size()), "icon", "icons"));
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
            text += QStringLiteral("  %1%2: %3\n")
                        .arg(printable(named.name), language, plural(list.Count(), "image", "images"));
            for (uint16_t i = 0; i < list.Count(); ++i)
                text += imageLine(*list.Get(i));
        }
        return text;
    }

} // namespace

void runList(const QStringList& arguments, Console& console)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOption(json);
    if (!parseCommand(parser, QStringLiteral("list"), arguments, console))
        return;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        throw EUsage(QStringLiteral("list needs at least one file."));

    QJsonArray results;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& path = files.at(i);
        console.progress(int(i), int(files.size()), path);
        try {
            const IconFile file = readIconFileReporting(path, console);
            if (parser.isSet(json))
                results.append(fileJson(file));
            else
                console.print((i > 0 ? QStringLiteral("\n") : QString()) + fileText(file));
        } catch (const std::exception& error) {
            console.fail(path, messageOf(error));
            results.append(QJsonObject {
                { QStringLiteral("file"), path }, { QStringLiteral("error"), messageOf(error) } });
        }
    }
    console.endProgress();
    if (parser.isSet(json))
        console.print(QString::fromUtf8(QJsonDocument(results).toJson(QJsonDocument::Indented)));
}

} // namespace emblo
