#include "JsonLines.h"

#include "Console.h"
#include "DHash.h"
#include "PictureHashes.h"
#include "platform/PathCalls.h"

#include <QJsonArray>
#include <sys/stat.h>

#include <optional>

namespace emblo {

namespace {

    QJsonValue dhashValue(std::optional<uint64_t> hash)
    {
        return hash ? QJsonValue(dhashText(*hash)) : QJsonValue(); // no picture, no hash
    }

    void addHashes(QJsonObject& image, const PictureHashes& hashes)
    {
        if (hashes.sha256.isEmpty())
            return;
        image.insert(QStringLiteral("sha256"), hashes.sha256);
        if (hashes.decoded)
            image.insert(QStringLiteral("dhash"), dhashValue(hashes.dhash));
    }

    // Every picture of the file, in the order of its icons and their images.
    std::vector<const TIconImage*> picturesOf(const IconFile& file)
    {
        std::vector<const TIconImage*> pictures;
        for (const NamedIcon& named : file.icons)
            for (uint16_t i = 0; i < named.icon->Images().Count(); ++i)
                pictures.push_back(named.icon->Images().Get(i));
        return pictures;
    }

} // namespace

QJsonObject jsonLinesRecord(QJsonObject listed, const IconFile& file, bool hashes, QStringList& problems)
{
    const std::vector<PictureHashes> hashed = hashes
        ? hashPictures(picturesOf(file), file.path, file.size, problems)
        : std::vector<PictureHashes>();
    size_t picture = 0;
    // The main icon is the first icon group; a file of cursors alone has its first cursor.
    qsizetype mainIcon = 0;
    while (size_t(mainIcon) < file.icons.size() && file.isCursor(size_t(mainIcon)))
        ++mainIcon;
    if (size_t(mainIcon) == file.icons.size())
        mainIcon = 0;
    QJsonArray icons = listed.value(QStringLiteral("icons")).toArray();
    for (qsizetype k = 0; k < icons.size() && size_t(k) < file.icons.size(); ++k) {
        QJsonObject icon = icons.at(k).toObject();
        if (k == mainIcon)
            icon.insert(QStringLiteral("main"), true);
        const TIconImageList& list = file.icons[size_t(k)].icon->Images();
        QJsonArray images = icon.value(QStringLiteral("images")).toArray();
        for (qsizetype i = 0; hashes && i < list.Count(); ++i, ++picture) {
            if (i >= images.size())
                continue;
            QJsonObject image = images.at(i).toObject();
            addHashes(image, hashed[picture]);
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
    if (struct stat status {}; fileStatus(path, status) == 0 && S_ISREG(status.st_mode))
        record.insert(QStringLiteral("size"), qint64(status.st_size));
    return record;
}

} // namespace emblo
