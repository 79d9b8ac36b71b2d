// BMP files: opened into the editor (which keeps only 32 x 32 pictures), and the
// round trip of the BMP writer: a bitmap that loaded is written at its own depth,
// read back and must keep its depth, palette and every pixel.

#include "FuzzSupport.h"

#include "editor/EditorOpen.h"
#include "shared/Bitmap.h"

using namespace emblo;

namespace {

bool samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu))
                return false;
    return true;
}

void checkRoundTrip(const QByteArray& bytes)
{
    TBitmap loaded;
    try {
        loaded.LoadFromBytes(bytes);
    } catch (const Exception&) {
        return;
    }
    TBitmap again;
    again.LoadFromBytes(loaded.SaveToBytes()); // what we wrote must read
    FUZZ_CHECK(TBitmap::BitsPerPixel(again.PixelFormat()) == TBitmap::BitsPerPixel(loaded.PixelFormat()));
    FUZZ_CHECK(again.Palette() == loaded.Palette());
    FUZZ_CHECK(samePixels(again.Image(), loaded.Image()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    TBitmap picture(32, 32);
    const QImage before = picture.Image().copy();
    try {
        if (!LoadEditorPicture(fuzz::writeInput(bytes, QStringLiteral(".bmp")), picture))
            FUZZ_CHECK(picture.Image() == before); // refused: the picture is untouched
        else
            FUZZ_CHECK(picture.Width() == 32 && picture.Height() == 32);
    } catch (const Exception&) {
        FUZZ_CHECK(picture.Image() == before);
    }
    checkRoundTrip(bytes);
    return 0;
}
