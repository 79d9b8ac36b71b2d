#pragma once

#include <cstddef>
#include <span>

namespace emblo {

// Walks a PNG's chunks from the signature to IEND without decoding anything. The
// decoder trusts each chunk's length field and allocates what it claims before
// reading, so a 100-byte picture saying 2 GiB would cost 2 GiB; a picture passes
// only when every chunk, with its type and checksum, lies within the bytes given
// and IEND is reached. Bytes after IEND are ignored, as decoders ignore them.
bool pngChunksFit(std::span<const std::byte> bytes);

} // namespace emblo
