#include "JsonLines.h"

#include "Console.h"
#include "DHash.h"
#include "DecodeBudget.h"
#include "platform/IconHandle.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>

namespace emblo {

namespace {

    // Hashes one file's pictures within one decoding budget, so a small file naming huge
    // pictures cannot make the listing decode without end.
    class Hasher {
    public:
        Hasher(const IconFile& file, QStringList& problems)
            : path_(file.path)
            , problems_(problems)
        {
            budget_.addInput(file.size);
        }

        void addTo(QJsonObject& json, const TIconImage& image)
        {
            try {
                json.insert(QStringLiteral("sha256"),
                    QString::fromLatin1(
                        QCryptographicHash::hash(image.Data(), QCryptographicHash::Sha256).toHex()));
            } catch (const std::exception& error) {
                problems_ << messageOf(error);
                return;
            }
            if (budgetSpent_)
                return;
            try {
                const IconHandle handle = budget_.decodeHandle(image, path_);
                // A picture that does not decode has no hash to compare.
                json.insert(QStringLiteral("dhash"),
                    handle.isNull() ? QJsonValue() : QJsonValue(dhashText(dhash(handle.colors()))));
            } catch (const EDecodeBudget& error) {
                problems_ << error.message(); // said once; the other fields are still given
                budgetSpent_ = true;
            }
        }

    private:
        QString path_;
        QStringList& problems_;
        DecodeBudget budget_;
        bool budgetSpent_ = false;
    };

} // namespace

QJsonObject jsonLinesRecord(QJsonObject listed, const IconFile& file, bool hashes, QStringList& problems)
{
    Hasher hasher(file, problems);
    // The main icon is the first icon group; a file of cursors alone has its first cursor.
    qsizetype mainIcon = 0;
    while (size_t(mainIcon) < file.icons.size() && file.isCursor(size_t(mainIcon)))
        ++mainIcon;
    if (size_t(mainIcon) == file.icons.size())
        mainIcon = 0;
    QJsonArray icons = listed.value(QStringLiteral("icons")).toArray();
    for (qsizetype k = 0; k < icons.size() && size_t(k) < file.icons.size(); ++k) {
        QJsonObject icon = icons.at(k).toObject();
        const bool cursor = file.isCursor(size_t(k));
        icon.insert(QStringLiteral("type"), cursor ? QStringLiteral("cursor") : QStringLiteral("icon"));
        if (k == mainIcon)
            icon.insert(QStringLiteral("main"), true);
        const TIconImageList& list = file.icons[size_t(k)].icon->Images();
        QJsonArray images = icon.value(QStringLiteral("images")).toArray();
        for (qsizetype i = 0; hashes && i < images.size() && i < list.Count(); ++i) {
            QJsonObject image = images.at(i).toObject();
            hasher.addTo(image, *list.Get(uint16_t(i)));
            images.replace(i, image);
        }
        icon.insert(QStringLiteral("images"), images);
        icons.replace(k, icon);
    }
    listed.insert(QStringLiteral("icons"), icons);
    listed.insert(QStringLiteral("size"), qint64(file.size));
    return listed;
}

QJsonObject jsonLinesFailure(const QString& path, const QString& error)
{
    QJsonObject record { { QStringLiteral("file"), path }, { QStringLiteral("error"), error } };
    const QFileInfo info(path);
    if (info.isFile())
        record.insert(QStringLiteral("size"), info.size());
    return record;
}

} // namespace emblo
