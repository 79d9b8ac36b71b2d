#include "icons/PictureFacts.h"

#include "platform/ByteReader.h"

#include <optional>

namespace emblo {

namespace {

    constexpr int kMaxPaletteBits = 8;

    int paletteSize(int bits, uint32_t used)
    {
        if (bits < 1 || bits > kMaxPaletteBits)
            return 0;
        const uint32_t full = 1u << bits;
        return int(used == 0 || used > full ? full : used);
    }

    bool isPng(const QByteArray& data)
    {
        static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
        return data.startsWith(signature);
    }

    std::optional<PictureFacts> pngFacts(const QByteArray& data)
    {
        ByteReader in(data);
        in.seek(12);
        const QByteArray chunk = in.copy(4);
        const uint32_t width = in.u32be();
        const uint32_t height = in.u32be();
        const int depth = in.u8();
        const int colorType = in.u8();
        if (!in.ok() || chunk != "IHDR" || width == 0 || height == 0 || width > INT32_MAX
            || height > INT32_MAX)
            return std::nullopt;
        int channels = 1;
        switch (colorType) {
        case 0: // grey
        case 3: // palette
            break;
        case 2:
            channels = 3;
            break;
        case 4:
            channels = 2;
            break;
        case 6:
            channels = 4;
            break;
        default:
            return std::nullopt;
        }
        PictureFacts facts;
        facts.width = int(width);
        facts.height = int(height);
        facts.bits = depth * channels;
        facts.colors = colorType == 3 ? paletteSize(depth, 0) : 0;
        facts.png = true;
        facts.fromHeader = true;
        return facts;
    }

    std::optional<PictureFacts> bitmapFacts(const QByteArray& data)
    {
        ByteReader in(data);
        const uint32_t headerSize = in.u32();
        int64_t width = 0;
        int64_t height = 0;
        int bits = 0;
        uint32_t used = 0;
        if (headerSize == 12) { // the old core header
            width = in.u16();
            height = in.u16();
            in.skip(2);
            bits = in.u16();
        } else if (headerSize >= 40) {
            width = in.i32();
            height = in.i32();
            in.skip(2);
            bits = in.u16();
            in.seek(32);
            used = in.u32();
        } else {
            return std::nullopt;
        }
        // The height counts the colour rows and the mask rows.
        height = (height < 0 ? -height : height) / 2;
        if (!in.ok() || width <= 0 || height <= 0 || bits <= 0)
            return std::nullopt;
        PictureFacts facts;
        facts.width = int(width);
        facts.height = int(height);
        facts.bits = bits;
        facts.colors = paletteSize(bits, used);
        facts.fromHeader = true;
        return facts;
    }

    PictureFacts entryFacts(const TIconImageInfo& info)
    {
        PictureFacts facts;
        facts.width = info.Width == 0 ? 256 : info.Width;
        facts.height = info.Height == 0 ? 256 : info.Height;
        facts.bits = info.BitCount;
        facts.colors = info.ColorCount;
        return facts;
    }

} // namespace

PictureFacts pictureFacts(const TIconImage& image)
{
    const QByteArray& data = image.Data();
    const std::optional<PictureFacts> facts = isPng(data) ? pngFacts(data) : bitmapFacts(data);
    return facts ? *facts : entryFacts(image.Info());
}

} // namespace emblo
