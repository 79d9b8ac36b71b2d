#include "JsonLines.h"

#include "Console.h"
#include "DHash.h"
#include "DecodeBudget.h"
#include "Sha256.h"
#include "platform/IconHandle.h"
#include "platform/PathCalls.h"

#include <QHash>
#include <QJsonArray>
#include <sys/stat.h>

#include <mutex>
#include <optional>

namespace emblo {

namespace {

    // Pictures recur: a file holds one picture in several groups, and programs carry the
    // same icons. Difference hashes are kept by the picture's SHA-256, so that a run
    // decodes each distinct picture once; the workers share them. A picture that did not
    // decode is kept as such (nullopt); one whose decoding the budget stopped is not kept.
    class KnownHashes {
    public:
        std::optional<std::optional<uint64_t>> find(const QByteArray& sha256)
        {
            const std::lock_guard lock(lock_);
            const auto found = hashes_.constFind(sha256);
            if (found == hashes_.cend())
                return std::nullopt;
            return *found;
        }

        void add(const QByteArray& sha256, std::optional<uint64_t> hash)
        {
            const std::lock_guard lock(lock_);
            if (hashes_.size() >= kMost)
                hashes_.clear(); // bounded: a run of millions of pictures starts over
            hashes_.insert(sha256, hash);
        }

    private:
        static constexpr qsizetype kMost = 32768;
        std::mutex lock_;
        QHash<QByteArray, std::optional<uint64_t>> hashes_;
    };

    KnownHashes& knownHashes()
    {
        static KnownHashes known;
        return known;
    }

    QJsonValue dhashValue(std::optional<uint64_t> hash)
    {
        return hash ? QJsonValue(dhashText(*hash)) : QJsonValue(); // no picture, no hash
    }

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
            QByteArray digest;
            try {
                digest = sha256(image.Data());
                json.insert(QStringLiteral("sha256"), QString::fromLatin1(digest.toHex()));
            } catch (const std::exception& error) {
                problems_ << messageOf(error);
                return;
            }
            if (const auto known = knownHashes().find(digest)) {
                json.insert(QStringLiteral("dhash"), dhashValue(*known));
                return;
            }
            if (budgetSpent_)
                return;
            try {
                const IconHandle handle = budget_.decodeHandle(image, path_);
                const auto hash
                    = handle.isNull() ? std::nullopt : std::optional<uint64_t>(dhash(handle.colors()));
                knownHashes().add(digest, hash);
                json.insert(QStringLiteral("dhash"), dhashValue(hash));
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
    if (struct stat status {}; fileStatus(path, status) == 0 && S_ISREG(status.st_mode))
        record.insert(QStringLiteral("size"), qint64(status.st_size));
    return record;
}

} // namespace emblo
