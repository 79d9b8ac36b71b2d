#pragma once

#include <QByteArray>
#include <cstddef>
#include <span>

namespace emblo {

// Walks a PNG's chunks from the signature to IEND without decoding anything. The
// decoder trusts each chunk's length field and allocates what it claims before
// reading, so a 100-byte picture saying 2 GiB would cost 2 GiB; a picture passes
// only when every chunk, with its type and checksum, lies within the bytes given
// and IEND is reached. Bytes after IEND are ignored, as decoders ignore them.
bool pngChunksFit(std::span<const std::byte> bytes);

// What the decoder is handed of a PNG: the signature and only the chunks a picture is
// made of (IHDR, PLTE, tRNS, IDAT, IEND, and the small fixed-size colour chunks). Text
// and other compressed chunks are left out, since a few bytes of them can inflate to
// gigabytes that no picture needs; image data larger than any encoder makes of the
// rows the header promises is refused, since inflating it would go on long after the
// picture is complete.
struct PngForDecoding {
    enum class Status {
        Ready,
        ChunksDoNotFit, // as pngChunksFit, or the first chunk is not IHDR
        TooMuchImageData,
    };
    Status status = Status::ChunksDoNotFit;
    QByteArray bytes;
};
PngForDecoding pngForDecoding(std::span<const std::byte> bytes);

} // namespace emblo
