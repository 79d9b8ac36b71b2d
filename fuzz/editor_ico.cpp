// .ico files opened into the editor (the choice among the images, the 32 x 32
// rule), and the round trip of the editor's own .ico writer: what it writes at 256
// and at 16 colours has the fixed size, opens again, and from the second save on
// the file no longer changes (transparent pixels come back white, and white then
// stays transparent).

#include "FuzzSupport.h"

#include "editor/EditorIcoWriter.h"
#include "editor/EditorOpen.h"
#include "editor/IconComposer.h"
#include "shared/Bitmap.h"

using namespace emblo;

namespace {

QByteArray saveAndReopen(TBitmap& picture, int bitsPerPixel)
{
    const QByteArray bytes = EditorIconBytes(ComposeIcon(picture), bitsPerPixel);
    FUZZ_CHECK(bytes.size() == (bitsPerPixel == 8 ? 2238 : 766));
    FUZZ_CHECK(LoadEditorPicture(fuzz::writeInput(bytes, QStringLiteral(".ico")), picture));
    return bytes;
}

void checkRoundTrip(const TBitmap& opened, int bitsPerPixel)
{
    TBitmap picture(opened);
    saveAndReopen(picture, bitsPerPixel);
    const QByteArray second = saveAndReopen(picture, bitsPerPixel);
    FUZZ_CHECK(saveAndReopen(picture, bitsPerPixel) == second);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TBitmap picture(32, 32);
    const QImage before = picture.Image().copy();
    const int display = size > 0 && (data[0] & 1) ? 8 : 32;
    bool opened = false;
    try {
        opened = LoadEditorPicture(
            fuzz::writeInput(fuzz::bytesOf(data, size), QStringLiteral(".ico")), picture, display);
    } catch (const Exception&) {
    }
    if (!opened) {
        FUZZ_CHECK(picture.Image() == before); // refused or failed: the picture is untouched
        return 0;
    }
    checkRoundTrip(picture, 8);
    checkRoundTrip(picture, 4);
    return 0;
}
