#include "PngChunks.h"

#include "ByteReader.h"

#include <libdeflate.h>

#include <cstdint>
#include <functional>

namespace emblo {

namespace {

    constexpr uint64_t kSignatureSize = 8;
    constexpr uint64_t kChecksumSize = 4;
    constexpr uint32_t kIhdr = 0x49484452u;
    constexpr uint32_t kPlte = 0x504C5445u;
    constexpr uint32_t kTrns = 0x74524E53u;
    constexpr uint32_t kIdat = 0x49444154u;
    constexpr uint32_t kIend = 0x49454E44u;
    constexpr uint32_t kGama = 0x67414D41u;
    constexpr uint32_t kChrm = 0x6348524Du;
    constexpr uint32_t kSrgb = 0x73524742u;
    // Bit 5 of a type's first byte: set (lower case) for an ancillary chunk, clear for a
    // critical one.
    constexpr uint32_t kAncillaryBit = 0x20000000u;
    // Chunk lengths above 2^31 - 1 are invalid in any PNG.
    constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;

    struct Chunk {
        uint32_t type = 0;
        std::span<const std::byte> typeAndData; // what the checksum covers
        std::span<const std::byte> data;
        uint32_t checksum = 0;

        bool intact() const
        {
            return libdeflate_crc32(0, typeAndData.data(), typeAndData.size()) == checksum;
        }
    };

    // Calls the visitor with each chunk, IEND last; true when every chunk fits and IEND
    // is reached.
    bool walkChunks(std::span<const std::byte> bytes, const std::function<void(const Chunk&)>& visit)
    {
        ByteReader in(bytes);
        in.seek(kSignatureSize);
        while (in.ok()) {
            const uint64_t start = in.offset();
            const uint32_t length = in.u32be();
            const uint32_t type = in.u32be();
            if (!in.ok() || length > kMaxChunkLength || uint64_t(length) + kChecksumSize > in.remaining())
                return false;
            in.skip(length);
            const uint32_t checksum = in.u32be();
            const auto typeAndData = bytes.subspan(size_t(start + 4), size_t(4 + length));
            visit({ type, typeAndData, typeAndData.subspan(4), checksum });
            if (type == kIend)
                return in.ok();
        }
        return false;
    }

    // The most image data an encoder makes of the rows: deflate's worst case stores them
    // with a few bytes a block, or codes each byte in 9 bits; an encoder that flushes
    // after every row adds a few bytes to each, passes included; the rest is slack.
    uint64_t mostImageData(const PngHeader& header)
    {
        const uint64_t rawBytes = header.rawImageBytes();
        return rawBytes + rawBytes / 8 + 32 * uint64_t(header.height) + 4096;
    }

    // Takes the chunks of the pixels into `parts` as the walk meets them.
    class PartsCollector {
    public:
        explicit PartsCollector(PngParts& parts)
            : parts_(parts)
            , allowedImageData_(mostImageData(parts.header))
        {
        }

        void take(const Chunk& chunk)
        {
            const bool ofPixels = chunk.type == kIhdr || chunk.type == kPlte || chunk.type == kIdat;
            damaged_ = damaged_ || (ofPixels && !chunk.intact());
            const bool critical = (chunk.type & kAncillaryBit) == 0;
            if (critical && !ofPixels && chunk.type != kIend && parts_.unknownChunk == 0)
                parts_.unknownChunk = chunk.type;
            if (chunk.type == kIdat) {
                takeImageData(chunk);
                return;
            }
            if (phase_ == Phase::InImageData)
                phase_ = Phase::AfterImageData;
            if (phase_ != Phase::BeforeImageData)
                return;
            if (chunk.type == kPlte)
                parts_.palette = chunk.data;
            else if (chunk.type == kTrns && chunk.intact())
                parts_.transparency = chunk.data;
            else if (chunk.type == kGama)
                takeSized(chunk, 4, parts_.gamma);
            else if (chunk.type == kChrm)
                takeSized(chunk, 32, parts_.chromaticities);
            else if (chunk.type == kSrgb)
                takeSized(chunk, 1, parts_.srgb);
        }

        PngParts::Status status() const
        {
            if (imageDataSize_ > allowedImageData_)
                return PngParts::Status::TooMuchImageData;
            if (parts_.unknownChunk != 0)
                return PngParts::Status::UnknownCriticalChunk;
            return damaged_ ? PngParts::Status::Damaged : PngParts::Status::Ready;
        }

    private:
        static void takeSized(const Chunk& chunk, size_t size, std::span<const std::byte>& into)
        {
            if (chunk.data.size() == size && chunk.intact())
                into = chunk.data;
        }

        void takeImageData(const Chunk& chunk)
        {
            if (phase_ == Phase::AfterImageData)
                return; // a second run of image data is no part of the picture
            phase_ = Phase::InImageData;
            imageDataSize_ += chunk.data.size();
            if (imageDataSize_ <= allowedImageData_ && !chunk.data.empty())
                parts_.imageData.push_back(chunk.data);
        }

        PngParts& parts_;
        const uint64_t allowedImageData_;
        uint64_t imageDataSize_ = 0;
        enum class Phase { BeforeImageData, InImageData, AfterImageData } phase_ = Phase::BeforeImageData;
        bool damaged_ = false;
    };

} // namespace

bool pngChunksFit(std::span<const std::byte> bytes)
{
    return walkChunks(bytes, [](const Chunk&) {});
}

PngParts pngParts(std::span<const std::byte> bytes)
{
    PngParts parts;
    parts.header = readPngHeader(bytes);
    if (parts.header.status != PngHeader::Status::Read)
        return parts;
    PartsCollector collector(parts);
    const bool fit = walkChunks(bytes, [&](const Chunk& chunk) { collector.take(chunk); });
    PngParts failed;
    failed.header = parts.header;
    if (!fit)
        return failed;
    parts.status = collector.status();
    failed.status = parts.status;
    failed.unknownChunk = parts.unknownChunk;
    return parts.status == PngParts::Status::Ready ? parts : failed;
}

} // namespace emblo
