/*
 * Reduces a picture to a palette with libimagequant and measures how far the result is from the
 * original. QuantizedColors turns the pixels into RGBA bytes, lets the library choose a palette
 * and remap the pixels, then copies both into an IndexedPixels. MeanColourError reads such a
 * result back against the same picture, so the indices must be in row order from the top and match
 * its size. Library failures go through check and become exceptions.
 */
#include "shared/Quantize.h"

#include "platform/Exception.h"

#include <cmath>
#include <libimagequant.h>
#include <memory>
#include <vector>

namespace emblo {

namespace {

    constexpr int kAlphaThreshold = 128;

    // One deleter serves the three library types, the overload being chosen by the pointer, so an
    // exception from check frees what was created before it.
    struct LiqDeleter {
        void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
        void operator()(liq_image* image) const { liq_image_destroy(image); }
        void operator()(liq_result* result) const { liq_result_destroy(result); }
    };
    template <typename T> using LiqPtr = std::unique_ptr<T, LiqDeleter>;

    // RGBA bytes in which the mask's pixels are fully transparent and the others opaque,
    // so the palette is spent on what is seen.
    std::vector<unsigned char> rgbaBytes(const QImage& picture)
    {
        std::vector<unsigned char> bytes;
        bytes.reserve(size_t(picture.width()) * size_t(picture.height()) * 4);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                // Partly transparent pixels are made fully opaque or fully clear: alpha 200
                // becomes 255 and alpha 100 becomes four zero bytes.
                const bool shown = qAlpha(pixel) >= kAlphaThreshold;
                bytes.insert(bytes.end(),
                    { shown ? uchar(qRed(pixel)) : uchar(0), shown ? uchar(qGreen(pixel)) : uchar(0),
                        shown ? uchar(qBlue(pixel)) : uchar(0), shown ? uchar(255) : uchar(0) });
            }
        return bytes;
    }

    void check(liq_error error, const char* step)
    {
        if (error != LIQ_OK)
            throw Exception(
                QStringLiteral("The colours of a picture could not be reduced (%1 failed with error %2).")
                    .arg(QLatin1String(step))
                    .arg(int(error)));
    }

} // namespace

IndexedPixels QuantizedColors(const QImage& source, int bits, Dithering dithering)
{
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    const int width = picture.width();
    const int height = picture.height();
    const std::vector<unsigned char> rgba = rgbaBytes(picture);

    const LiqPtr<liq_attr> attr(liq_attr_create());
    // A failed creation returns null and no error code, so a fitting code is passed to check to
    // raise the same exception as the other steps.
    if (!attr)
        check(LIQ_OUT_OF_MEMORY, "liq_attr_create");
    check(liq_set_max_colors(attr.get(), 1 << bits), "liq_set_max_colors");
    check(liq_set_speed(attr.get(), 1), "liq_set_speed"); // icons are small: take the best palette
    // The library reads the caller's pixels without copying them, so rgba must outlive the image;
    // being declared earlier, it is destroyed later.
    const LiqPtr<liq_image> image(liq_image_create_rgba(attr.get(), rgba.data(), width, height, 0));
    if (!image)
        check(LIQ_INVALID_POINTER, "liq_image_create_rgba");
    liq_result* raw = nullptr;
    check(liq_image_quantize(image.get(), attr.get(), &raw), "liq_image_quantize");
    const LiqPtr<liq_result> result(raw);
    check(liq_set_dithering_level(result.get(), dithering == Dithering::On ? 1.0f : 0.0f),
        "liq_set_dithering_level");
    // The remap writes one byte per pixel, which limits bits to 8.
    std::vector<unsigned char> indices(size_t(width) * size_t(height));
    check(liq_write_remapped_image(result.get(), image.get(), indices.data(), indices.size()),
        "liq_write_remapped_image");

    IndexedPixels reduced;
    reduced.Table.assign(size_t(1) << bits, TColor(0));
    // The palette belongs to the result and is read after the remap, which may still adjust its
    // entries.
    const liq_palette* palette = liq_get_palette(result.get());
    for (unsigned i = 0; i < palette->count && i < reduced.Table.size(); ++i) {
        const liq_color c = palette->entries[i];
        // The transparent entry is black, as the mask's pixels must be.
        reduced.Table[i] = c.a < kAlphaThreshold ? TColor(0) : RGB(c.r, c.g, c.b);
    }
    reduced.Indices.assign(indices.begin(), indices.end());
    return reduced;
}

double MeanColourError(const QImage& source, const IndexedPixels& reduced)
{
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    double total = 0;
    int counted = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAlpha(pixel) < kAlphaThreshold)
                continue;
            // A pixel (255, 0, 0) stored as (252, 4, 0) adds sqrt(9 + 16) = 5 to the total.
            const TColor c = reduced.Table[size_t(reduced.Indices[size_t(y * picture.width() + x)])];
            const double dr = qRed(pixel) - GetRValue(c);
            const double dg = qGreen(pixel) - GetGValue(c);
            const double db = qBlue(pixel) - GetBValue(c);
            total += std::sqrt(dr * dr + dg * dg + db * db);
            ++counted;
        }
    // A picture with no visible pixel has an error of 0 instead of a division by zero.
    return counted == 0 ? 0.0 : total / counted;
}

} // namespace emblo
