#pragma once

#include "shared/Canvas.h"

namespace emblo {

// The bits a pixel format keeps of each channel: 16-bit pixels hold 5-5-5, or 5-6-5 with
// green's extra bit; every other format keeps all 8 (a palette format maps to its
// palette instead).
struct ChannelBits {
    int red = 8;
    int green = 8;
    int blue = 8;

    bool operator==(const ChannelBits&) const = default;
};

constexpr ChannelBits channelBitsOf(TPixelFormat format)
{
    switch (format) {
    case TPixelFormat::Bit15:
        return { 5, 5, 5 };
    case TPixelFormat::Bit16:
        return { 5, 6, 5 };
    default:
        return {};
    }
}

constexpr bool keepsFewerBits(TPixelFormat format)
{
    return channelBitsOf(format) != ChannelBits {};
}

// A channel value of `bits` bits widened to 8 by repeating its top bits below it, so the
// whole range stays whole: 31 of 5 bits becomes 255 (not 248), 16 becomes 132, 0 stays 0.
constexpr int widenChannel(int value, int bits)
{
    const int shifted = value << (8 - bits);
    return shifted | (shifted >> bits);
}

// The top `bits` bits of an 8-bit channel value.
constexpr int narrowChannel(int value, int bits)
{
    return value >> (8 - bits);
}

// The colour a pixel of the format holds for c: each channel cut to the format's bits
// and widened back. c itself for a format that keeps all 8.
constexpr TColor directColor(TPixelFormat format, TColor c)
{
    const ChannelBits bits = channelBitsOf(format);
    const auto kept = [](int value, int of) { return widenChannel(narrowChannel(value, of), of); };
    return RGB(kept(GetRValue(c), bits.red), kept(GetGValue(c), bits.green), kept(GetBValue(c), bits.blue));
}

} // namespace emblo
