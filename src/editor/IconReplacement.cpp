#include "editor/IconReplacement.h"

#include "editor/EditorPicture.h"
#include "icons/IconImage.h"
#include "icons/PictureFacts.h"
#include "platform/ByteSource.h"
#include "platform/FileNames.h"
#include "platform/IcoDirectory.h"

#include <QFileInfo>

namespace emblo {

namespace {

    // "16 colours", "256 colours", "32-bit colour".
    QString colourWords(int bits)
    {
        if (bits <= 8)
            return QStringLiteral("%1 colours").arg(1 << bits);
        return QStringLiteral("%1-bit colour").arg(bits);
    }

    QString sizeWords(int width, int height)
    {
        return QStringLiteral("%1\u00D7%2").arg(width).arg(height);
    }

    // What one image of the file is, from its own header: entries often lie about it.
    PictureFacts factsOf(const std::shared_ptr<const ByteSource>& source, const TIconDirEntry& entry)
    {
        const TIconImage image(entry.Info, ByteRange { source, entry.ImageOffset, entry.Info.BytesInRes });
        return pictureFacts(image);
    }

    // The file's one image, when the written icon holds all of it; otherwise how it is told.
    QString singleImageLoss(const PictureFacts& facts, const WrittenIcon& written)
    {
        const bool sameSize = facts.width == written.width && facts.height == written.height;
        if (sameSize && facts.bits <= written.bits)
            return {};
        // A depth the header does not give is not claimed.
        if (facts.bits <= 0)
            return QStringLiteral("a %1 image").arg(sizeWords(facts.width, facts.height));
        return QStringLiteral("a %1 image in %2")
            .arg(sizeWords(facts.width, facts.height), colourWords(facts.bits));
    }

} // namespace

WrittenIcon WrittenIconOf(const EditorPicture& picture, bool hiresIconMode)
{
    const int modeBits = hiresIconMode ? 8 : 4;
    if (picture.Standard())
        return { picture.Width(), picture.Height(), modeBits };
    const int depth = picture.Depth();
    return { picture.Width(), picture.Height(), depth != 0 ? depth : modeBits };
}

QString IconReplacementLoss(const QString& fileName, const WrittenIcon& written)
{
    const std::shared_ptr<FileSource> source = FileSource::open(fileName);
    if (!source)
        return {};
    // Read as the editor's Open reads it: the same files count as icons.
    const IcoDirectory directory = readIcoDirectory(*source, { .anyReserved = true, .typeZero = true });
    const bool listed = directory.status == IcoDirectory::Status::Read
        || directory.status == IcoDirectory::Status::EntriesCutShort;
    if (!listed || directory.entries.empty())
        return {};
    QString held;
    if (directory.entries.size() > 1)
        held = QStringLiteral("%1 images").arg(directory.entries.size());
    else
        held = singleImageLoss(factsOf(source, directory.entries.front()), written);
    if (held.isEmpty())
        return {};
    return QStringLiteral("%1 holds %2; saving keeps only this %3 picture in %4.")
        .arg(readableFileName(QFileInfo(fileName).fileName()), held, sizeWords(written.width, written.height),
            colourWords(written.bits));
}

} // namespace emblo
