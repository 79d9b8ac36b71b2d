#include "DecodeBudget.h"

#include "platform/ByteReader.h"
#include "platform/IconHandle.h"

#include <algorithm>

namespace emblo {

namespace {

    // What decoding the picture takes, as its header claims it: the decoded colours and
    // the exported copy, 4 bytes a pixel each. 0 for bytes the decoder refuses unread.
    int64_t claimedBytes(const TIconImage& image)
    {
        const QSize size = IconHandle::claimedSize(byteSpan(image.Head()));
        return size.isEmpty() ? 0 : 2 * 4 * int64_t(size.width()) * size.height();
    }

} // namespace

void DecodeBudget::addInput(uint64_t size)
{
    left_ += kBytesPerInputByte * int64_t(std::min<uint64_t>(size, uint64_t(1) << 40));
}

QImage DecodeBudget::decode(const TIconImage& image, const QString& path)
{
    const IconHandle handle = decodeHandle(image, path);
    return handle.isNull() ? QImage() : handle.toImage();
}

IconHandle DecodeBudget::decodeHandle(const TIconImage& image, const QString& path)
{
    charge(image, path);
    return image.Decode();
}

void DecodeBudget::charge(const TIconImage& image, const QString& path)
{
    const int64_t claimed = claimedBytes(image);
    if (claimed > left_)
        throw EDecodeBudget(QStringLiteral("The pictures of %1 claim more memory than the file's size allows "
                                           "for decoding them; the rest were not decoded.")
                                .arg(path));
    left_ -= claimed;
}

} // namespace emblo
