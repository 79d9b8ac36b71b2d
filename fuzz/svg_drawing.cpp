// SVG drawings given to make: the checks before Qt SVG sees them, then a render at a
// small size. A drawing that passes must render to exactly the size asked for.

#include "FuzzSupport.h"

#include "platform/Exception.h"
#include "platform/SvgDrawing.h"

#include <QImage>

using namespace emblo;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const SvgDrawing drawing(fuzz::bytesOf(data, size), QStringLiteral("input.svg"));
        const QImage picture = drawing.render(16);
        FUZZ_CHECK(picture.size() == QSize(16, 16));
    } catch (const Exception&) {
        // refused, with its reason
    }
    return 0;
}
