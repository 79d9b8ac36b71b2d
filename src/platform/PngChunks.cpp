#include "PngChunks.h"

#include "ByteReader.h"

#include <cstdint>

namespace emblo {

namespace {

    constexpr uint64_t kSignatureSize = 8;
    constexpr uint64_t kChecksumSize = 4;
    constexpr uint32_t kIend = 0x49454E44u;
    // Chunk lengths above 2^31 - 1 are invalid in any PNG.
    constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;

} // namespace

bool pngChunksFit(std::span<const std::byte> bytes)
{
    ByteReader in(bytes);
    in.seek(kSignatureSize);
    while (in.ok()) {
        const uint32_t length = in.u32be();
        const uint32_t type = in.u32be();
        if (!in.ok() || length > kMaxChunkLength || uint64_t(length) + kChecksumSize > in.remaining())
            return false;
        in.skip(uint64_t(length) + kChecksumSize);
        if (type == kIend)
            return in.ok();
    }
    return false;
}

} // namespace emblo
