#pragma once

// The two steps between a PNG's inflated image data and its pixels: undoing each row's
// filter, and reading a row's samples as 0xAARRGGBB.

#include <QRgb>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace emblo {

// Undoes the filter of one row in place. `prior` is the row above, already unfiltered
// (zeros for a pass's first row); `pixelBytes` the bytes of a whole pixel, at least 1.
// False for a filter type PNG does not have.
bool unfilterPngRow(uint8_t filter, std::span<uint8_t> row, const uint8_t* prior, size_t pixelBytes);

// How a row's samples become colours.
struct PngSamples {
    uint8_t colorType = 0;
    uint8_t bitDepth = 8;
    int channels = 1; // as PngHeader::channels gives them
    // Palette pictures: each index's colour with its tRNS alpha; indices past the
    // palette show the first entry, as Qt's reader has them.
    std::array<QRgb, 256> palette {};
    // Grey and RGB pictures with tRNS: the one sample value (each channel's, masked to
    // the depth) that is transparent; grey pixels of it of 2 to 16 bits are
    // transparent black, as Qt's reader has them.
    bool keyed = false;
    std::array<uint16_t, 3> key {};
};

// Reads `width` pixels of an unfiltered row into `line`.
void readPngRow(const uint8_t* row, QRgb* line, int width, const PngSamples& samples);

} // namespace emblo
