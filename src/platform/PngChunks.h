#pragma once

#include "PictureHeader.h"

#include <cstddef>
#include <span>
#include <vector>

namespace emblo {

// Walks a PNG's chunks from the signature to IEND without decoding anything. A chunk's
// length field is trusted by nothing until it is known to lie within the bytes: a
// picture passes only when every chunk, with its type and checksum, lies within the
// bytes given and IEND is reached. Bytes after IEND are ignored, as decoders ignore them.
bool pngChunksFit(std::span<const std::byte> bytes);

// The chunks a PNG's pixels are made of, and the small colour-space ones, found and
// checked but not decoded. Other chunks are passed over unread: text and profiles,
// whose few compressed bytes can inflate to gigabytes.
struct PngParts {
    enum class Status {
        Ready,
        ChunksDoNotFit, // as pngChunksFit, or the first chunk is not IHDR
        // More image data than any encoder makes of the rows the header promises:
        // inflating it would go on long after the picture is complete.
        TooMuchImageData,
        Damaged, // a checksum of IHDR, PLTE or the image data does not match
        // A critical chunk (first letter of its type upper case) of a type PNG does not
        // define: the picture cannot be shown right without it, so it is not shown at all.
        UnknownCriticalChunk,
    };
    Status status = Status::ChunksDoNotFit;
    PngHeader header;
    // The type of the first unknown critical chunk, as its four bytes read big-endian.
    uint32_t unknownChunk = 0;
    // The entries of PLTE and tRNS as they stand, when they come before the image data
    // (where they belong; decoders pass over them after it); empty when absent. A tRNS
    // whose checksum does not match is passed over, as an ancillary chunk is.
    std::span<const std::byte> palette;
    std::span<const std::byte> transparency;
    // gAMA, cHRM and sRGB, taken the same way; empty when absent or of the wrong size.
    std::span<const std::byte> gamma;
    std::span<const std::byte> chromaticities;
    std::span<const std::byte> srgb;
    // The first run of IDAT chunks' contents, in order: one zlib stream together.
    std::vector<std::span<const std::byte>> imageData;
};
PngParts pngParts(std::span<const std::byte> bytes);

} // namespace emblo
