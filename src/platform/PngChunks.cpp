#include "PngChunks.h"

#include "ByteReader.h"
#include "PictureHeader.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace emblo {

namespace {

    constexpr uint64_t kSignatureSize = 8;
    constexpr uint64_t kChunkHeaderSize = 8;
    constexpr uint64_t kChecksumSize = 4;
    constexpr uint32_t kIend = 0x49454E44u;
    constexpr uint32_t kIdat = 0x49444154u;
    // Chunk lengths above 2^31 - 1 are invalid in any PNG.
    constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;

    // The chunks a picture is made of: IHDR, PLTE, tRNS, IDAT, IEND, and gAMA, cHRM and
    // sRGB, whose few bytes are read as they stand.
    constexpr uint32_t kPictureChunks[] = { 0x49484452u, 0x504C5445u, 0x74524E53u, kIdat, kIend, 0x67414D41u,
        0x6348524Du, 0x73524742u };

    bool isPictureChunk(uint32_t type)
    {
        return std::find(std::begin(kPictureChunks), std::end(kPictureChunks), type) != std::end(kPictureChunks);
    }

    // Calls the visitor with each chunk's type, its start (at its length field) and its
    // whole size; true when every chunk fits and IEND is reached.
    bool walkChunks(std::span<const std::byte> bytes, const std::function<void(uint32_t, uint64_t, uint64_t)>& visit)
    {
        ByteReader in(bytes);
        in.seek(kSignatureSize);
        while (in.ok()) {
            const uint64_t start = in.offset();
            const uint32_t length = in.u32be();
            const uint32_t type = in.u32be();
            if (!in.ok() || length > kMaxChunkLength || uint64_t(length) + kChecksumSize > in.remaining())
                return false;
            in.skip(uint64_t(length) + kChecksumSize);
            visit(type, start, kChunkHeaderSize + length + kChecksumSize);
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

} // namespace

bool pngChunksFit(std::span<const std::byte> bytes)
{
    return walkChunks(bytes, [](uint32_t, uint64_t, uint64_t) { });
}

PngForDecoding pngForDecoding(std::span<const std::byte> bytes)
{
    const PngHeader header = readPngHeader(bytes);
    if (header.status != PngHeader::Status::Read)
        return {};
    const uint64_t allowedImageData = mostImageData(header);
    QByteArray kept(reinterpret_cast<const char*>(bytes.data()), qsizetype(kSignatureSize));
    uint64_t imageData = 0;
    const bool fit = walkChunks(bytes, [&](uint32_t type, uint64_t start, uint64_t size) {
        if (!isPictureChunk(type) || imageData > allowedImageData)
            return;
        if (type == kIdat)
            imageData += size - kChunkHeaderSize - kChecksumSize;
        kept.append(reinterpret_cast<const char*>(bytes.data() + start), qsizetype(size));
    });
    if (!fit)
        return {};
    if (imageData > allowedImageData)
        return { PngForDecoding::Status::TooMuchImageData, {} };
    return { PngForDecoding::Status::Ready, std::move(kept) };
}

} // namespace emblo
