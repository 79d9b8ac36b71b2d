// The GIF writer's round trip: a picture made from the input is written as GIF,
// read back with giflib's own decoder, and every pixel must come back as its
// colour reduced to the 216-colour cube; a transparent export must name the
// bottom-left pixel's entry as transparent.

#include "FuzzSupport.h"

#include "shared/Bitmap.h"
#include "shared/GifExport.h"

#include <cstring>
#include <gif_lib.h>

using namespace emblo;

namespace {

// The read position over bytes it does not own; the array must outlive the decoder that reads
// through it.
struct Source {
    const QByteArray* bytes;
    qsizetype at = 0;
};

// giflib calls this for input, with UserData holding the Source given to DGifOpen. The count is
// cut to what is left, so a read at the end returns fewer bytes than asked, or 0, and never runs
// past the array.
int readFromBytes(GifFileType* gif, GifByteType* into, int length)
{
    auto* source = static_cast<Source*>(gif->UserData);
    const qsizetype count = std::min<qsizetype>(length, source->bytes->size() - source->at);
    std::memcpy(into, source->bytes->constData() + source->at, size_t(count));
    source->at += count;
    return int(count);
}

// Rounds down to a multiple of 51, except that the three values just below a multiple go up to it:
// 47 gives 0, 48 gives 51, 255 stays 255.
int cube(int value)
{
    return (value + 3) / 51 * 51;
}

// The first two bytes give sides of 1 to 40 and the third is left for the transparency flag;
// colours come from the rest.
TBitmap pictureOf(const uint8_t* data, size_t size)
{
    const int width = size > 0 ? 1 + data[0] % 40 : 1;
    const int height = size > 1 ? 1 + data[1] % 40 : 1;
    TBitmap picture(width, height);
    const size_t first = std::min<size_t>(size, 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // With no colour bytes the modulo below would divide by zero.
            if (size <= first)
                break;
            const size_t at = first + (size_t(y * width + x) * 3) % (size - first);
            // Each channel wraps separately: with 5 colour bytes, the second pixel takes bytes 3,
            // 4 and 0 of them.
            auto channel = [&](size_t k) { return int(data[first + (at - first + k) % (size - first)]); };
            picture.Image().setPixel(x, y, qRgb(channel(0), channel(1), channel(2)));
        }
    picture.Modified();
    return picture;
}

void checkDecoded(const QByteArray& gifBytes, const TBitmap& picture, bool transparent)
{
    Source source { &gifBytes };
    int error = 0;
    GifFileType* gif = DGifOpen(&source, readFromBytes, &error);
    FUZZ_CHECK(gif != nullptr);
    FUZZ_CHECK(DGifSlurp(gif) == GIF_OK);
    // The pixel loop indexes RasterBits by the picture's width, so the sizes must agree first.
    FUZZ_CHECK(gif->SWidth == picture.Width() && gif->SHeight == picture.Height());
    FUZZ_CHECK(gif->ImageCount == 1 && gif->SColorMap != nullptr);
    const SavedImage& image = gif->SavedImages[0];
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const int index = image.RasterBits[y * picture.Width() + x];
            FUZZ_CHECK(index < gif->SColorMap->ColorCount);
            const GifColorType c = gif->SColorMap->Colors[index];
            const QRgb original = picture.Image().pixel(x, y);
            FUZZ_CHECK(c.Red == cube(qRed(original)) && c.Green == cube(qGreen(original))
                && c.Blue == cube(qBlue(original)));
        }
    GraphicsControlBlock control;
    const bool hasControl = DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK;
    // Checked both ways, so control is read below only once it has been filled.
    FUZZ_CHECK(hasControl == transparent);
    if (transparent)
        FUZZ_CHECK(control.TransparentColor == image.RasterBits[(picture.Height() - 1) * picture.Width()]);
    DGifCloseFile(gif, &error);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TBitmap picture = pictureOf(data, size);
    const bool transparent = size > 2 && (data[2] & 1);
    // The encoded bytes are a temporary that lives until the call returns, long enough for the
    // Source pointing at them.
    checkDecoded(EncodeGif(picture, transparent), picture, transparent);
    return 0;
}
