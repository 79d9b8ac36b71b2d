// Icon-image bytes (bitmap with mask, or PNG) decoded into a handle and drawn at
// their own size, scaled, and clipped at the edges of the target, as the library
// window and the editor draw them.

#include "FuzzSupport.h"

#include "platform/IconHandle.h"

#include <QImage>

using namespace emblo;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const IconHandle handle = IconHandle::decode(fuzz::bytesOf(data, size));
    if (handle.isNull())
        return 0;
    FUZZ_CHECK(handle.width() > 0 && handle.width() <= IconHandle::MaxSide);
    FUZZ_CHECK(handle.height() > 0 && handle.height() <= IconHandle::MaxSide);
    FUZZ_CHECK(handle.mask().size() == handle.colors().size());

    QImage target(40, 40, QImage::Format_RGB32);
    target.fill(Qt::white);
    handle.draw(target, 4, 4);
    handle.draw(target, -7, 30, 16, 16); // clipped on two sides, scaled
    handle.draw(target, 0, 0, 48, 48);
    QImage palette(20, 20, QImage::Format_Indexed8); // a target in another format
    palette.setColorCount(2);
    palette.fill(0);
    handle.draw(palette, 2, 2);
    FUZZ_CHECK(handle.toImage().size() == handle.colors().size());
    return 0;
}
