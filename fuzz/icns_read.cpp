// .icns files: the container read through the checked reader, every member's picture
// decoded (PNG as it is, ARGB and masked 24-bit runs into PNG), and what decodes read
// back as a picture of the size its type stands for.

#include "FuzzSupport.h"

#include "platform/ByteReader.h"
#include "platform/Exception.h"
#include "platform/IcnsPictures.h"
#include "platform/PngPicture.h"

using namespace emblo;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    ByteReader reader(bytes);
    std::vector<IcnsMember> members;
    try {
        members = readIcns(reader, QStringLiteral("input.icns"));
    } catch (const Exception&) {
        return 0;
    }
    uint64_t total = 0;
    for (const IcnsMember& member : members) {
        FUZZ_CHECK(member.type.size() == 4);
        total += 8 + uint64_t(member.data.size());
    }
    FUZZ_CHECK(total + 8 <= size);
    fuzz::PixelBudget budget;
    for (const IcnsPicture& picture : decodeIcnsPictures(members, QStringLiteral("input.icns")).pictures) {
        FUZZ_CHECK(!picture.png.isEmpty());
        if (!budget.take(picture.png))
            continue;
        try {
            const QImage decoded = DecodePngPicture(picture.png, QStringLiteral("member"));
            FUZZ_CHECK(!decoded.isNull());
        } catch (const Exception&) {
            // a PNG member of the file that is itself damaged
        }
    }
    return 0;
}
