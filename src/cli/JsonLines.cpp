/*
 * Turns one file into one compact JSON record: its listing when it was read, with hashes of its
 * pictures if asked, or its name and error when it was not. The caller adds the line break.
 */
#include "JsonLines.h"

#include "FileRecord.h"
#include "PictureHashes.h"
#include "platform/PathCalls.h"

#include <sys/stat.h>

#include <optional>

namespace emblo {

namespace {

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

QByteArray jsonLinesRecord(const IconFile& file, bool hashes, QStringList& problems)
{
    if (!hashes)
        return fileRecord(file, { .jsonLines = true });
    // The hashes form one flat list in the order of picturesOf, not one list per icon.
    const std::vector<PictureHashes> hashed = hashPictures(picturesOf(file), file.path, file.size, problems);
    return fileRecord(file, { .jsonLines = true, .hashes = &hashed });
}

QByteArray jsonLinesFailure(const QString& path, const QString& error)
{
    std::optional<int64_t> size;
    // Only a regular file gives a size; for a folder, or when the status call fails, size stays
    // unset.
    if (struct stat status {}; fileStatus(path, status) == 0 && S_ISREG(status.st_mode))
        size = int64_t(status.st_size);
    return failureRecord(path, error, size);
}

} // namespace emblo
