#pragma once

#include "platform/Colors.h"
#include "platform/Exception.h"
#include "shared/Canvas.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace emblo {

struct DecodedBmp;

// A picture that cannot be read as a bitmap ("Bitmap image is not valid").
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

using TPalette = std::vector<TColor>;

// A raster bitmap with its canvas. Pixels live in an RGB32 QImage; a 1, 4 or 8-bit bitmap
// also keeps a palette, and every pixel of it is always one of the palette's colours; every
// pixel of a 16-bit bitmap is always a colour its 5 or 6 bits a channel hold. So the bitmap
// keeps its depth through drawing and saving, and what it shows is what it saves.
class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height); // white
    // A full copy: pixels, format, palette, transparency and the canvas's pen, brush, font.
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap&) = delete; // use Assign, which keeps the canvas settings

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Keeps the overlapping pixels; new area in the canvas brush colour (white for a bitmap
    // that was empty). A size of 0 makes the bitmap empty.
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    void SetSize(int width, int height);
    bool Empty() const { return width_ == 0 || height_ == 0; }

    TPixelFormat PixelFormat() const { return format_; }
    // To a palette format: the standard palette of that depth, pixels mapped to the nearest
    // entry. To Bit15 or Bit16: the palette is dropped and pixels keep their channels' top
    // bits. To Device, Bit24 or Bit32: the palette is dropped and pixels stay.
    void SetPixelFormat(TPixelFormat format);
    // Empty for the formats without one.
    const TPalette& Palette() const { return palette_; }
    // For a palette format: takes the entries (cut to 2^bits; at least one) and re-maps
    // the pixels. Ignored for the formats without one.
    void SetPalette(const TPalette& palette);
    bool Monochrome() const;
    // true: 1 bit black and white, pixels of the canvas brush colour become white, all
    // others black. false: a 1-bit bitmap becomes Device with the same pixels.
    void SetMonochrome(bool monochrome);

    // Takes size, format, palette and pixels; keeps its own canvas settings and transparency.
    void Assign(const TBitmap& source);

    TCanvas& Canvas() { return canvas_; }
    const TCanvas& Canvas() const { return canvas_; }

    // BMP of any depth (1, 4, 8, 16, 24, 32 bits), which it keeps, with its palette: 16 bits
    // as 5-5-5 or 5-6-5; 16 or 32-bit files whose bit fields lay the channels out otherwise
    // load as Device. Throws EFOpenError "Cannot open file %s" or
    // EInvalidGraphic "Bitmap image is not valid"; on error the bitmap is unchanged.
    void LoadFromFile(const QString& fileName);
    void LoadFromBytes(const QByteArray& bytes);
    // The same from a BMP already decoded, for a caller that looks at it first.
    void LoadFromDecoded(DecodedBmp decoded);
    // Uncompressed BMP, bottom-up rows, at the bitmap's depth (Device as 24 bits), palette
    // included; 5-6-5 pixels with the bit fields that say so. The file is replaced
    // atomically; EFCreateError "Cannot create file %s".
    void SaveToFile(const QString& fileName) const;
    QByteArray SaveToBytes() const;

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent) { transparent_ = transparent; }
    // The fixed colour once set, otherwise the colour of the bottom-left pixel.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color) { transparentColor_ = color; }

    // One row from the top as 24-bit bytes blue, green, red (3 x Width bytes).
    std::vector<std::uint8_t> ScanLine(int row) const;
    // Writes such a row back (shorter data changes only the pixels it covers).
    void SetScanLine(int row, std::span<const std::uint8_t> bytes);

    // The pixels as a Format_RGB32 store, for fast reading and for painting on screen.
    const QImage& Image() const { return image_; }
    // Writable pixels (null while Empty()). After writing, call Modified() so a palette or
    // 16-bit bitmap maps the new pixels to what it holds (and a changed format is put back
    // to RGB32).
    QImage& Image() { return image_; }
    void Modified();
    void Modified(const QRect& area);

    // Index of the palette entry nearest to c (0 when there is no palette).
    int PaletteIndex(TColor c) const;
    // The colour a pixel of colour c is stored as: c itself, its nearest palette colour, or
    // for 16 bits its channels' top bits widened back.
    TColor MapColor(TColor c) const;
    // Whether some colours are stored as another (MapColor is not c itself for every c).
    bool MapsColors() const;

    // The palette a format starts with: black/white; the 16 standard colours; the 16 standard
    // colours, the 216-colour cube and a grey ramp. Empty for the formats without one.
    static TPalette StandardPalette(TPixelFormat format);
    // Index of the entry nearest to c by RGB distance, the first of equals; 0 for no entries.
    static int NearestIndex(const TPalette& palette, TColor c);
    // Bits per pixel of a format as written to BMP (Device: 24; Bit15 and Bit16: 16).
    static int BitsPerPixel(TPixelFormat format);

private:
    void mapToFormat(const QRect& area);

    QImage image_; // null while the bitmap is empty
    int width_ = 0;
    int height_ = 0;
    TPixelFormat format_ = TPixelFormat::Device;
    TPalette palette_;
    bool transparent_ = false;
    std::optional<TColor> transparentColor_;
    TCanvas canvas_ { *this };
};

} // namespace emblo
