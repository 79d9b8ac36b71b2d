// Cursor files and animated cursors: the .cur directory and the RIFF chunks of an .ani
// over any bytes, every picture decoded, and each cursor written back as a .cur file.

#include "FuzzSupport.h"

#include "cli/CursorSource.h"
#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "platform/IcoDirectory.h"

using namespace emblo;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto source = std::make_shared<MemorySource>(fuzz::bytesOf(data, size), QStringLiteral("fuzz.cur"));
    IconFile file;
    try {
        file = isAnimatedCursorFile(*source) ? readAniFile(QStringLiteral("fuzz.ani"), source)
                                             : readCurFile(QStringLiteral("fuzz.cur"), source);
    } catch (const Exception&) {
        return 0; // a clean refusal
    }
    fuzz::PixelBudget budget;
    for (size_t k = 0; k < file.icons.size(); ++k) {
        const TIconImageList& images = file.icons[k].icon->Images();
        for (uint16_t i = 0; i < images.Count(); ++i) {
            const TIconImage& image = *images.Get(i);
            FUZZ_CHECK(image.Data().size() <= source->bytes().size());
            if (budget.take(image.Head()))
                image.GetHandle();
        }
        if (!file.isCursor(k))
            continue;
        const QByteArray written = curFileBytes(*file.icons[k].icon, file.hotspots[k]);
        const IcoDirectory again = readIcoDirectory(byteSpan(written), { .imageType = 2 });
        FUZZ_CHECK(again.status == IcoDirectory::Status::Read && again.entries.size() == images.Count());
    }
    return 0;
}
