/*
 * Encodes a bitmap as a GIF in memory and saves it. EncodeGif checks the size, lets indexPicture
 * reduce the pixels to a 6x6x6 colour cube and build a table of the colours in use, and has
 * writeGif send the result through giflib, whose output appendToBuffer collects in a byte array.
 * The array is complete only after the GIF has been closed, and two header fields are then set by
 * hand. SaveAsGif passes the finished bytes on to be written.
 */
#include "shared/GifExport.h"

#include "platform/Streams.h"
#include "shared/Bitmap.h"

#include <algorithm>
#include <array>
#include <gif_lib.h>
#include <memory>
#include <numeric>

namespace emblo {

namespace {

    constexpr int kCubeSize = 216;

    // Each channel independently: level = (value + 3) div 51, stored back as 51 x level.
    int cubeLevel(int value)
    {
        // 47 gives level 0 and 48 gives level 1, while 252 to 255 give 5, so levels run from 0 to
        // 5 and exact multiples of 51 keep their value.
        return (value + 3) / 51;
    }

    // Reads the three levels as digits in base 6: red 255, green 102 and blue 0 have levels 5, 2
    // and 0, which makes 5 * 36 + 2 * 6 + 0 = 192.
    int cubeIndex(QRgb rgb)
    {
        return cubeLevel(qRed(rgb)) * 36 + cubeLevel(qGreen(rgb)) * 6 + cubeLevel(qBlue(rgb));
    }

    // Undoes cubeIndex: 192 splits into 5, 2 and 0 again and gives 255, 102, 0.
    GifColorType cubeColor(int index)
    {
        return GifColorType { GifByteType(51 * (index / 36)), GifByteType(51 * (index / 6 % 6)),
            GifByteType(51 * (index % 6)) };
    }

    // The picture as indices into a table of the colours that occur, most frequent first.
    struct IndexedPicture {
        std::vector<int> cubeOfEntry; // table entry -> cube colour
        std::vector<GifPixelType> pixels; // rows top to bottom
        int bits = 1; // smallest n >= 1 with 2^n >= table size
    };

    // Works in two passes, because a pixel's table entry is known only after the whole picture has
    // been counted and the colours sorted.
    IndexedPicture indexPicture(const QImage& image)
    {
        std::vector<int> cube(size_t(image.width()) * size_t(image.height()));
        std::array<qint64, kCubeSize> counts {};
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int index = cubeIndex(row[x]);
                cube[size_t(y) * size_t(image.width()) + size_t(x)] = index;
                ++counts[size_t(index)];
            }
        }
        std::vector<int> order(kCubeSize);
        std::iota(order.begin(), order.end(), 0);
        // The stable sort leaves equally frequent colours in cube order, so the same picture gives
        // the same table.
        std::stable_sort(
            order.begin(), order.end(), [&](int a, int b) { return counts[size_t(a)] > counts[size_t(b)]; });

        IndexedPicture result;
        std::array<int, kCubeSize> entryOfCube {};
        for (int colour : order) {
            // Counts are in descending order, so the first zero ends the colours in use. The rest
            // keep entry 0 in entryOfCube, which no pixel looks up.
            if (counts[size_t(colour)] == 0)
                break;
            entryOfCube[size_t(colour)] = int(result.cubeOfEntry.size());
            result.cubeOfEntry.push_back(colour);
        }
        // One colour still takes 1 bit, 5 colours take 3, and the full 216 take 8, so an entry
        // number fits into a byte.
        while ((size_t(1) << result.bits) < result.cubeOfEntry.size())
            ++result.bits;
        result.pixels.reserve(cube.size());
        for (int colour : cube)
            result.pixels.push_back(GifPixelType(entryOfCube[size_t(colour)]));
        return result;
    }

    // giflib compares the returned count with the length it asked for, so returning length reports
    // success.
    int appendToBuffer(GifFileType* gif, const GifByteType* data, int length)
    {
        static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
        return length;
    }

    [[noreturn]] void encodingFailed(int error)
    {
        throw Exception(QStringLiteral("The GIF image could not be encoded: %1.")
                            .arg(QString::fromUtf8(GifErrorString(error))));
    }

    // Serves the failure path, where an exception is already on its way, so the result of closing
    // is dropped. EncodeGif closes a finished GIF itself to check that result.
    struct GifCloser {
        void operator()(GifFileType* gif) const
        {
            int error = 0;
            EGifCloseFile(gif, &error);
        }
    };

    struct MapFreer {
        void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
    };

    void writeGif(GifFileType* gif, const IndexedPicture& picture, int width, int height, bool transparent)
    {
        // giflib accepts only a power of two as the table size, so 5 colours get 8 entries and the
        // spare ones stay black.
        const int entries = 1 << picture.bits;
        std::vector<GifColorType> colours(size_t(entries), GifColorType { 0, 0, 0 });
        for (size_t i = 0; i < picture.cubeOfEntry.size(); ++i)
            colours[i] = cubeColor(picture.cubeOfEntry[i]);
        std::unique_ptr<ColorMapObject, MapFreer> map(GifMakeMapObject(entries, colours.data()));
        if (!map)
            throw EOutOfMemory();
        // Holds because indexPicture put the most frequent colours first.
        map->SortFlag = true;

        // The version has to be chosen before the screen descriptor, since the file header is
        // written along with it.
        EGifSetGifVersion(gif, transparent);
        if (EGifPutScreenDesc(gif, width, height, picture.bits, 0, map.get()) == GIF_ERROR)
            encodingFailed(gif->Error);
        // The extension applies to the image that follows, so it goes before the image descriptor.
        // Pixels are compared by table entry, so near shades that share a cube colour with that
        // corner vanish too. In a 4 by 3 picture the corner is pixel 2 * 4 = 8.
        if (transparent) {
            // The colour of the bottom-left pixel, wherever it occurs, is not drawn.
            const GifByteType control[4] = { 0x01, 0, 0, picture.pixels[size_t(height - 1) * size_t(width)] };
            if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR)
                encodingFailed(gif->Error);
        }
        // No interlacing, so rows go out from top to bottom; without a table of its own the image
        // uses the screen's.
        if (EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_ERROR)
            encodingFailed(gif->Error);
        // EGifPutLine wants a writable row, so each one is copied out of the const picture.
        std::vector<GifPixelType> row(static_cast<size_t>(width));
        for (int y = 0; y < height; ++y) {
            std::copy_n(picture.pixels.begin() + std::ptrdiff_t(y) * width, width, row.begin());
            if (EGifPutLine(gif, row.data(), width) == GIF_ERROR)
                encodingFailed(gif->Error);
        }
    }

} // namespace

QByteArray EncodeGif(const TBitmap& picture, bool transparent)
{
    if (picture.Empty())
        throw EInvalidGraphic(
            QStringLiteral("The picture is empty, so it cannot be written as a GIF image."));
    // GIF stores width and height in 16 bits each, so 65535 is the largest side.
    if (picture.Width() > 0xFFFF || picture.Height() > 0xFFFF)
        throw EInvalidGraphic(QStringLiteral("The picture is larger than a GIF image can be."));
    const IndexedPicture indexed = indexPicture(picture.Image());

    // Must be declared before gif and so outlive it: closing still appends to these bytes, even
    // while an exception unwinds.
    QByteArray bytes;
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, appendToBuffer, &error));
    if (!gif)
        encodingFailed(error);
    writeGif(gif.get(), indexed, picture.Width(), picture.Height(), transparent);
    // Ownership is given up before closing, so GifCloser cannot close the GIF a second time.
    GifFileType* finished = gif.release();
    if (EGifCloseFile(finished, &error) == GIF_ERROR)
        encodingFailed(error);

    // The version and the sort flag are part of the fixed layout; set them whatever the
    // library chose.
    bytes.replace(0, 6, transparent ? "GIF89a" : "GIF87a");
    // Byte 10 holds the screen's flags, after 6 bytes of version and 2 each for width and height;
    // 0x08 is the sort bit.
    bytes[10] = char(uchar(bytes[10]) | 0x08);
    return bytes;
}

void SaveAsGif(const TBitmap& picture, const QString& fileName, bool transparent)
{
    // Encoding finishes before the save starts, so a picture that cannot be encoded leaves an
    // existing file alone.
    SaveBytesAtomically(fileName, EncodeGif(picture, transparent));
}

QString GifFileName(const QString& fileName)
{
    // A dot counts only after the last separator: "a.b/pic" becomes "a.b/pic.gif", while "pic.bmp"
    // becomes "pic.gif".
    const qsizetype lastSeparator = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const qsizetype stemEnd = dot > lastSeparator ? dot : fileName.size();
    return fileName.left(stemEnd) + QStringLiteral(".gif");
}

} // namespace emblo
