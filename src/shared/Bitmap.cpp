/*
 * Keeps a bitmap's pixels, size, depth and palette in step. Pixels are held as 32-bit RGB whatever
 * the format, and mapToFormat pulls them back to colours the format can store whenever the format,
 * the palette or the pixels change. Format and palette must therefore be set before that mapping
 * runs. Loading decodes first and then replaces the members, while saving hands the same members
 * to the BMP encoder. Scan lines are exchanged as byte triples in blue, green, red order.
 */
#include "shared/Bitmap.h"

#include "platform/Streams.h"
#include "shared/BmpFormat.h"
#include "shared/PixelWriter.h"

#include <QPainter>
#include <algorithm>

namespace emblo {

namespace {

    bool isPaletteFormat(TPixelFormat format)
    {
        return !TBitmap::StandardPalette(format).empty();
    }

} // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height)
{
    SetSize(width, height);
}

// The canvas is not in the initializer list because it is bound to its own bitmap; only its
// settings are copied over.
TBitmap::TBitmap(const TBitmap& other)
    : image_(other.image_)
    , width_(other.width_)
    , height_(other.height_)
    , format_(other.format_)
    , palette_(other.palette_)
    , transparent_(other.transparent_)
    , transparentColor_(other.transparentColor_)
{
    canvas_.Pen = other.canvas_.Pen;
    canvas_.Brush = other.canvas_.Brush;
    canvas_.Font = other.canvas_.Font;
    canvas_.PenPos = other.canvas_.PenPos;
    canvas_.CopyMode = other.canvas_.CopyMode;
}

// Negative sizes count as 0. Width and height are remembered even when one of them is 0 and no
// image exists: after SetSize(10, 0), SetHeight(5) gives a 10 x 5 bitmap.
void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_)
        return;
    const bool wasEmpty = image_.isNull();
    QImage resized;
    if (width > 0 && height > 0) {
        resized = QImage(width, height, QImage::Format_RGB32);
        if (resized.isNull())
            throw EOutOfMemory();
        // The fill goes through MapColor so that the new area also holds a colour the format can
        // store.
        resized.fill(ToQRgb(MapColor(wasEmpty ? clWhite : canvas_.Brush.Color)));
        if (!wasEmpty) {
            QPainter painter(&resized);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, image_);
        }
    }
    // Members change only after the new image is complete, so a failed allocation leaves the
    // bitmap as it was.
    image_ = resized;
    width_ = width;
    height_ = height;
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    // Returning here also preserves a custom palette, which would otherwise be replaced by the
    // standard one.
    if (format == format_)
        return;
    format_ = format;
    palette_ = StandardPalette(format);
    mapToFormat(image_.rect());
}

void TBitmap::SetPalette(const TPalette& palette)
{
    if (!isPaletteFormat(format_) || palette.empty())
        return;
    palette_ = palette;
    // Only ever shortens: at 4 bits the limit is 16, so 20 entries are cut to 16 and 5 stay 5.
    palette_.resize(std::min(palette_.size(), size_t(1) << BitsPerPixel(format_)));
    mapToFormat(image_.rect());
}

bool TBitmap::Monochrome() const
{
    return format_ == TPixelFormat::Bit1;
}

void TBitmap::SetMonochrome(bool monochrome)
{
    if (monochrome == Monochrome())
        return;
    // The pixels are left alone; they are simply no longer bound to a palette.
    if (!monochrome) {
        format_ = TPixelFormat::Device;
        palette_.clear();
        return;
    }
    // Like a device conversion to one bit: the background (brush) colour is white, all else black.
    const QRgb background = ToQRgb(canvas_.Brush.Color);
    for (int y = 0; y < image_.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < image_.width(); ++x)
            row[x] = (row[x] | 0xFF000000u) == background ? ToQRgb(clWhite) : ToQRgb(clBlack);
    }
    format_ = TPixelFormat::Bit1;
    palette_ = StandardPalette(TPixelFormat::Bit1);
}

void TBitmap::Assign(const TBitmap& source)
{
    if (&source == this)
        return;
    // QImage shares its pixels until one side writes, so this is cheap and later drawing on either
    // bitmap does not show in the other.
    image_ = source.image_;
    width_ = source.width_;
    height_ = source.height_;
    format_ = source.format_;
    palette_ = source.palette_;
}

void TBitmap::LoadFromFile(const QString& fileName)
{
    LoadFromBytes(ReadWholeFile(fileName));
}

void TBitmap::LoadFromBytes(const QByteArray& bytes)
{
    // Decoding throws before any member is touched, which is what keeps the bitmap unchanged on
    // error.
    LoadFromDecoded(decodeBmp(bytes));
}

void TBitmap::LoadFromDecoded(DecodedBmp decoded)
{
    image_ = decoded.image;
    width_ = image_.width();
    height_ = image_.height();
    format_ = decoded.format;
    palette_ = std::move(decoded.palette);
    mapToFormat(image_.rect());
}

void TBitmap::SaveToFile(const QString& fileName) const
{
    SaveBytesAtomically(fileName, SaveToBytes());
}

QByteArray TBitmap::SaveToBytes() const
{
    return encodeBmp(image_, width_, height_, format_, palette_);
}

TColor TBitmap::TransparentColor() const
{
    if (transparentColor_)
        return *transparentColor_;
    return canvas_.Pixel(0, height_ - 1);
}

std::vector<std::uint8_t> TBitmap::ScanLine(int row) const
{
    if (row < 0 || row >= image_.height())
        throw EInvalidGraphic(QStringLiteral("Scan line index %1 is out of range.").arg(row));
    // Rows are tightly packed, without the padding a BMP file has: pixel 2 takes bytes 6 to 8.
    std::vector<std::uint8_t> bytes(size_t(3) * size_t(image_.width()));
    const auto* pixels = reinterpret_cast<const QRgb*>(image_.constScanLine(row));
    for (int x = 0; x < image_.width(); ++x) {
        bytes[size_t(3 * x)] = std::uint8_t(qBlue(pixels[x]));
        bytes[size_t(3 * x + 1)] = std::uint8_t(qGreen(pixels[x]));
        bytes[size_t(3 * x + 2)] = std::uint8_t(qRed(pixels[x]));
    }
    return bytes;
}

void TBitmap::SetScanLine(int row, std::span<const std::uint8_t> bytes)
{
    if (row < 0 || row >= image_.height())
        throw EInvalidGraphic(QStringLiteral("Scan line index %1 is out of range.").arg(row));
    PixelWriter writer(*this);
    // Only whole triples count: 10 bytes change 3 pixels and the last byte is ignored. Data beyond
    // the width is dropped.
    const int count = std::min(image_.width(), int(bytes.size() / 3));
    for (int x = 0; x < count; ++x)
        writer.put(x, row, RGB(bytes[size_t(3 * x + 2)], bytes[size_t(3 * x + 1)], bytes[size_t(3 * x)]));
}

void TBitmap::Modified()
{
    Modified(image_.rect());
}

void TBitmap::Modified(const QRect& area)
{
    // A caller may have swapped in an image of another format. The whole picture is converted
    // then, so all of it is mapped again, not just the given area.
    if (image_.format() != QImage::Format_RGB32) {
        image_ = image_.convertToFormat(QImage::Format_RGB32);
        mapToFormat(image_.rect());
        return;
    }
    mapToFormat(area);
}

void TBitmap::mapToFormat(const QRect& area)
{
    // Keep the alpha byte opaque even where a caller wrote through Image().
    const QRect clipped = area.intersected(image_.rect());
    // Covers the empty bitmap too, as a null image has an empty rectangle.
    if (clipped.isEmpty())
        return;
    PixelWriter writer(*this);
    // QRect's bottom() and right() are the last row and column inside it, hence <= in both loops.
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            row[x] = writer.stored(FromQRgb(row[x]));
    }
}

} // namespace emblo
