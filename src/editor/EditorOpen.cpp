/*
 * Loads a BMP or icon file into a 32 x 32 editor picture, choosing the path by the file's
 * extension. A bitmap is checked by the size it claims and again after decoding; an icon file goes
 * from its directory to one chosen entry, which is decoded and drawn on white. Both paths assign
 * to the caller's picture as their last step, so a refusal or an exception leaves it untouched.
 */
#include "editor/EditorOpen.h"

#include "platform/ByteReader.h"
#include "platform/IcoDirectory.h"
#include "platform/IconHandle.h"
#include "platform/Streams.h"
#include "shared/Bitmap.h"
#include "shared/BmpFormat.h"

#include <QFileInfo>
#include <cstdlib>
#include <limits>
#include <vector>

namespace emblo {

namespace {

    constexpr int kWanted = 32;

    // A colour key of 0 means "more colours than any count".
    long long effectiveKey(int key)
    {
        return key == 0 ? std::numeric_limits<long long>::max() : key;
    }

    long long displayCapacity(int bitsPerPixel)
    {
        // A depth of 4 gives 16 and 8 gives 256; a negative depth counts as 0 bits and gives 1.
        // Above 8 bits the limit equals the effective value of key 0, so no key is too large.
        if (bitsPerPixel <= 8)
            return 1LL << std::max(bitsPerPixel, 0);
        return std::numeric_limits<long long>::max();
    }

    // Distances are signed so that a tie can favour the smaller side: with 48 chosen, 16 is
    // accepted (both are 16 away), but with 16 chosen, 48 is refused. An equal side is accepted.
    bool atLeastAsClose(int candidate, int chosen)
    {
        const int d = candidate - kWanted;
        const int dChosen = chosen - kWanted;
        return std::abs(d) <= std::abs(dChosen) && !(d > 0 && d > dChosen);
    }

    bool replaces(const IconEntryKey& candidate, const IconEntryKey& chosen, long long capacity)
    {
        // Key 0 becomes the largest value, so it passes the capacity test only on displays above 8
        // bits.
        const long long key = effectiveKey(candidate.ColorKey);
        return key <= capacity && key >= effectiveKey(chosen.ColorKey)
            && atLeastAsClose(candidate.Width, chosen.Width)
            && atLeastAsClose(candidate.Height, chosen.Height);
    }

    [[noreturn]] void invalidIcon()
    {
        throw EInvalidGraphic(QStringLiteral("Icon image is not valid"));
    }
    [[noreturn]] void readError()
    {
        throw EReadError(QStringLiteral("Stream read error"));
    }

    // The two bytes form one key: ColorCount 16 with Reserved 0 gives 16, ColorCount 0 with
    // Reserved 1 gives 256.
    IconEntryKey keyOf(const TIconImageInfo& info)
    {
        return { info.Width == 0 ? 256 : info.Width, info.Height == 0 ? 256 : info.Height,
            info.ColorCount + 256 * info.Reserved };
    }

    IconHandle decodeChosenImage(const QByteArray& bytes, int displayBitsPerPixel)
    {
        // As the desktop's icon loader: Reserved is not looked at, and type 0 passes too.
        const IcoDirectory directory
            = readIcoDirectory(byteSpan(bytes), { .anyReserved = true, .typeZero = true });
        if (directory.status == IcoDirectory::Status::NotIcon)
            invalidIcon();
        if (directory.status != IcoDirectory::Status::Read)
            readError();
        std::vector<IconEntryKey> keys;
        for (const TIconDirEntry& entry : directory.entries)
            keys.push_back(keyOf(entry.Info));
        const int chosen = ChooseIconImage(keys, displayBitsPerPixel);
        // A directory without entries gives a null handle rather than an exception; loadIcon turns
        // that into the same false as a wrong size.
        if (chosen < 0)
            return {};
        const auto picture = icoPicture(byteSpan(bytes), directory.entries[size_t(chosen)]);
        if (!picture)
            invalidIcon();
        const IconHandle handle = IconHandle::decode(*picture);
        if (handle.isNull())
            invalidIcon();
        return handle;
    }

    bool loadIcon(const QString& fileName, TBitmap& picture, int displayBitsPerPixel)
    {
        const QByteArray bytes = ReadWholeFile(fileName);
        const IconHandle handle = decodeChosenImage(bytes, displayBitsPerPixel);
        if (handle.isNull() || handle.width() != kWanted || handle.height() != kWanted)
            return false;
        // A fresh full-colour picture, so a palette left by an earlier BMP does not reduce
        // the icon's colours; transparent pixels stay white.
        TBitmap white(kWanted, kWanted);
        handle.draw(white.Image(), 0, 0);
        white.Modified();
        picture.Assign(white);
        return true;
    }

    bool loadBitmap(const QString& fileName, TBitmap& picture)
    {
        // A picture of the wrong size is refused before it is decoded: a few kilobytes
        // of run-length data can claim 4000 x 4000 pixels.
        const QByteArray bytes = ReadWholeFile(fileName);
        // When no size can be read from the header, decoding goes ahead and the size check after
        // it decides.
        const std::optional<QSize> claimed = bmpClaimedSize(bytes);
        if (claimed && *claimed != QSize(kWanted, kWanted))
            return false;
        TBitmap loaded;
        loaded.LoadFromBytes(bytes);
        if (loaded.Width() != kWanted || loaded.Height() != kWanted)
            return false;
        picture.Assign(loaded);
        return true;
    }

} // namespace

int ChooseIconImage(std::span<const IconEntryKey> entries, int displayBitsPerPixel)
{
    if (entries.empty())
        return -1;
    const long long capacity = displayCapacity(displayBitsPerPixel);
    // The first entry is taken without testing its key against the display, so a file with entries
    // always yields an image.
    size_t chosen = 0;
    // For 16 x 16 with key 16, 32 x 32 with key 16 and 32 x 32 with key 0, an 8-bit display gets
    // the second and a 32-bit display the third.
    for (size_t i = 1; i < entries.size(); ++i)
        if (replaces(entries[i], entries[chosen], capacity))
            chosen = i;
    return int(chosen);
}

QString SizeMustBe32Message()
{
    return QStringLiteral("Size must be 32x32");
}

bool LoadEditorPicture(const QString& fileName, TBitmap& picture, int displayBitsPerPixel)
{
    // Upper-casing lets .bmp, .Bmp and .BMP take the same path.
    const QString suffix = QFileInfo(fileName).suffix().toUpper();
    if (suffix == QLatin1String("BMP"))
        return loadBitmap(fileName, picture);
    if (suffix == QLatin1String("ICO"))
        return loadIcon(fileName, picture, displayBitsPerPixel);
    return false;
}

} // namespace emblo
