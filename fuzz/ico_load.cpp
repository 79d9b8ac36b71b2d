// .ico files: TAdvancedIcon::LoadFromIco on any bytes, every image drawn, and the
// round trip of the icon writer: an icon that loaded is saved, loaded again and
// must come back with the same images, entries and picture bytes. The same bytes
// loaded in place, their pictures read in merged reads when used, must give the same.

#include "FuzzSupport.h"

#include "icons/AdvancedIcon.h"
#include "platform/ByteSource.h"
#include "platform/Streams.h"
#include "shared/Bitmap.h"

using namespace emblo;

namespace {

void drawAll(const TAdvancedIcon& icon)
{
    fuzz::PixelBudget budget;
    TBitmap canvas(64, 64);
    for (uint16_t i = 0; i < icon.Images().Count(); ++i) {
        const TIconImage& image = *icon.Images().Get(i);
        if (budget.take(image.Head()))
            image.Draw(canvas.Canvas(), 8, 8);
    }
}

void checkRoundTrip(const TAdvancedIcon& icon)
{
    TMemoryStream saved;
    icon.SaveToStream(saved);
    if (icon.Images().Count() == 0) {
        FUZZ_CHECK(saved.Size() == 0);
        return;
    }
    TAdvancedIcon again;
    FUZZ_CHECK(again.LoadFromIco(MemorySource(saved.Bytes()), QStringLiteral("saved.ico")));
    FUZZ_CHECK(again.Images().Count() == icon.Images().Count());
    for (uint16_t i = 0; i < icon.Images().Count(); ++i) {
        const TIconImage& a = *icon.Images().Get(i);
        const TIconImage& b = *again.Images().Get(i);
        FUZZ_CHECK(a.Info() == b.Info());
        FUZZ_CHECK(a.Data() == b.Data());
    }
}

// Loaded with the pictures left in the source, the icon reads them together where they
// lie close; each must still be exactly its entry's bytes.
void checkInPlace(const TAdvancedIcon& icon, const QByteArray& bytes)
{
    TAdvancedIcon kept;
    FUZZ_CHECK(kept.LoadFromIcoInPlace(std::make_shared<MemorySource>(bytes), QStringLiteral("input.ico")));
    FUZZ_CHECK(kept.Images().Count() == icon.Images().Count());
    const std::vector<QByteArray> pictures = kept.PictureBytes();
    for (uint16_t i = 0; i < icon.Images().Count(); ++i) {
        FUZZ_CHECK(kept.Images().Get(i)->Info() == icon.Images().Get(i)->Info());
        FUZZ_CHECK(pictures[i] == icon.Images().Get(i)->Data());
    }
    FUZZ_CHECK(kept.IcoBytes() == icon.IcoBytes());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TAdvancedIcon icon;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    try {
        if (!icon.LoadFromIco(MemorySource(bytes), QStringLiteral("input.ico")))
            return 0;
    } catch (const Exception&) {
        return 0; // a clean refusal; the images read before it are freed with the icon
    }
    drawAll(icon);
    checkRoundTrip(icon);
    checkInPlace(icon, bytes);
    return 0;
}
