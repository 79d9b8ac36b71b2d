/*
 * Undoes the filter of a PNG row in place and turns the samples into 0xAARRGGBB pixels. A row goes
 * through unfilterPngRow first, then readPngRow. Its unfiltered bytes must then stay unchanged
 * until the next row is unfiltered, which reads them as the row above. Nothing is kept between
 * calls. Where SSE2 is present, vector loops do part of the work and must give the same bytes as
 * the plain loops.
 */
#include "PngRows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace emblo {

namespace {

    // A grey pixel that matches the key is transparent black, as Qt's reader has it.
    constexpr QRgb kClear = 0;

    // The neighbour nearest to left + above - aboveLeft, ties to left, then above.
    // Without branches: which one wins follows the picture's noise and mispredicts.
    uint8_t paeth(int left, int above, int aboveLeft)
    {
        // Each value is the distance from the estimate left + above - aboveLeft to one neighbour,
        // with the common terms cancelled. For left 10, above 20 and aboveLeft 12 the estimate is
        // 18; pa is 8, pb 2 and pc 6, so above wins.
        const int pa = std::abs(above - aboveLeft);
        const int pb = std::abs(left - aboveLeft);
        const int pc = std::abs(left + above - 2 * aboveLeft);
        const int aboveOrAboveLeft = pb <= pc ? above : aboveLeft;
        return uint8_t(pa <= std::min(pb, pc) ? left : aboveOrAboveLeft);
    }

#if defined(__SSE2__)
    // Widens four bytes to 16-bit lanes, so that sums and differences of bytes do not wrap. The
    // copy through memcpy allows any address, as pixels in a filtered row need not be aligned.
    __m128i pixelAt(const uint8_t* at)
    {
        int32_t v = 0;
        std::memcpy(&v, at, 4);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
    }

    // The larger of v and -v. The differences passed in lie within -510 to 510, far from -32768,
    // whose negation would not fit.
    __m128i abs16(__m128i v)
    {
        return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
    }

    // Takes whole lanes only when each mask lane is all ones or all zeros, as the comparisons make
    // them.
    __m128i choose(__m128i mask, __m128i yes, __m128i no)
    {
        return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
    }

    // Packing saturates instead of wrapping, so lanes must already be 0 to 255. A sum of 300 has
    // to be masked to 44 first; unmasked it would be stored as 255.
    void storePixel(uint8_t* at, __m128i pixel)
    {
        const int32_t out = _mm_cvtsi128_si32(_mm_packus_epi16(pixel, pixel));
        std::memcpy(at, &out, 4);
    }

    // Paeth for four bytes a pixel (RGBA, the usual large icon), a pixel's four
    // channels at once; the first pixel, with no left neighbour, too.
    void paethRgba(uint8_t* row, const uint8_t* prior, size_t n)
    {
        // Neighbours outside the row count as zero. For the first pixel pa and pc then equal above
        // and pb is 0, so the prediction is above, as in the plain loop.
        __m128i left = _mm_setzero_si128();
        __m128i aboveLeft = _mm_setzero_si128();
        for (size_t i = 0; i + 4 <= n; i += 4) {
            const __m128i above = pixelAt(prior + i);
            const __m128i p = _mm_sub_epi16(above, aboveLeft);
            const __m128i q = _mm_sub_epi16(left, aboveLeft);
            const __m128i pa = abs16(p);
            const __m128i pb = abs16(q);
            const __m128i pc = abs16(_mm_add_epi16(p, q));
            // The comparisons are the reverse of those in paeth, so equal distances still go to
            // left first, then to above.
            const __m128i notLeft = _mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc));
            const __m128i aboveOrAboveLeft = choose(_mm_cmpgt_epi16(pb, pc), aboveLeft, above);
            const __m128i predicted = choose(notLeft, aboveOrAboveLeft, left);
            // Filters add modulo 256, hence the mask. The finished pixel, not the filtered one, is
            // the left neighbour of the next.
            left = _mm_and_si128(_mm_add_epi16(pixelAt(row + i), predicted), _mm_set1_epi16(0xFF));
            storePixel(row + i, left);
            aboveLeft = above;
        }
    }

    // Not vectorised by the compiler at -O2, and up is the most common filter of all.
    void upRow(uint8_t* __restrict row, const uint8_t* __restrict above, size_t n)
    {
        size_t i = 0;
        // Bytes depend only on the row above, not on each other, so sixteen can be added at once,
        // each wrapping by itself. A row of 37 bytes takes two blocks and leaves five for the loop
        // below.
        for (; i + 16 <= n; i += 16) {
            const __m128i sum = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), sum);
        }
        for (; i < n; ++i)
            row[i] = uint8_t(row[i] + above[i]);
    }

    // RGBA bytes to 0xAARRGGBB, four pixels at once: red and blue change places.
    void rgbaRow(const uint8_t* row, QRgb* line, int width)
    {
        int x = 0;
        // A little-endian load puts R, G, B, A at 0xAABBGGRR, so alpha and green already stand
        // where QRgb wants them. Bytes 11 22 33 44 load as 0x44332211 and leave as 0x44112233.
        const __m128i alphaAndGreen = _mm_set1_epi32(int(0xFF00FF00u));
        const __m128i low = _mm_set1_epi32(0xFF);
        for (; x + 4 <= width; x += 4, row += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
            const __m128i red = _mm_slli_epi32(_mm_and_si128(v, low), 16);
            const __m128i blue = _mm_and_si128(_mm_srli_epi32(v, 16), low);
            const __m128i out = _mm_or_si128(_mm_and_si128(v, alphaAndGreen), _mm_or_si128(red, blue));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x), out);
        }
        // The last pixels, up to three; `row` has moved on with the blocks, while `line` is still
        // indexed from its start.
        for (; x < width; ++x, row += 4)
            line[x] = qRgba(row[0], row[1], row[2], row[3]);
    }

    // A running sum of pixels, each channel apart. Bytes beyond the last whole pixel would stay
    // filtered, so n must be a multiple of 4.
    void subRgba(uint8_t* row, size_t n)
    {
        __m128i left = _mm_setzero_si128();
        for (size_t i = 0; i + 4 <= n; i += 4) {
            left = _mm_and_si128(_mm_add_epi16(pixelAt(row + i), left), _mm_set1_epi16(0xFF));
            storePixel(row + i, left);
        }
    }

    void averageRgba(uint8_t* row, const uint8_t* prior, size_t n)
    {
        __m128i left = _mm_setzero_si128();
        for (size_t i = 0; i + 4 <= n; i += 4) {
            // The sum needs more than 8 bits and the half is rounded down: 3 and 4 predict 3. A
            // byte-averaging instruction would round up to 4 and spoil the rest of the row.
            const __m128i predicted = _mm_srli_epi16(_mm_add_epi16(left, pixelAt(prior + i)), 1);
            left = _mm_and_si128(_mm_add_epi16(pixelAt(row + i), predicted), _mm_set1_epi16(0xFF));
            storePixel(row + i, left);
        }
    }
#endif

    // 16-bit samples are rounded to the nearest 8-bit value, v * 255 / 65535.
    uint8_t to8(uint16_t v)
    {
        // Adding 32895 before the shift rounds without a division: 128 gives 65535 >> 16 = 0, and
        // 129 gives 65790 >> 16 = 1. The largest sample, 65535, gives 255.
        return uint8_t((uint32_t(v) * 255u + 32895u) >> 16);
    }

    uint16_t sample16(const uint8_t* at)
    {
        // PNG stores the high byte first; building the value from bytes works on any host order.
        return uint16_t(at[0] << 8 | at[1]);
    }

    // Grey and palette samples of fewer than 8 bits, leftmost pixel in the top bits.
    template <int Bits> uint8_t packedSample(const uint8_t* row, int x)
    {
        constexpr int perByte = 8 / Bits;
        // With 2 bits, x = 5 is the second sample of byte 1: the shift is 8 - 2 * 2 = 4, which
        // brings bits 5 and 4 down.
        const int shift = 8 - Bits * (x % perByte + 1);
        return uint8_t((row[x / perByte] >> shift) & ((1 << Bits) - 1));
    }

    template <int Bits> void packedRow(const uint8_t* row, QRgb* line, int width, const PngSamples& s)
    {
        // Spreads the samples over 0 to 255 exactly: the factor is 255, 85 or 17 for 1, 2 or 4
        // bits, so a 4-bit 9 becomes 153.
        constexpr int scale = 255 / ((1 << Bits) - 1);
        for (int x = 0; x < width; ++x) {
            const uint8_t v = packedSample<Bits>(row, x);
            if (s.colorType == 3) {
                line[x] = s.palette[v];
            } else {
                const int grey = v * scale;
                // Qt's reader keeps the colour of a transparent 1-bit grey pixel.
                const QRgb clear = Bits == 1 ? qRgba(grey, grey, grey, 0) : kClear;
                // The key is compared with the sample before scaling, since samplesOf keeps it at
                // the picture's own depth.
                line[x] = s.keyed && v == s.key[0] ? clear : qRgb(grey, grey, grey);
            }
        }
    }

    void row8(const uint8_t* row, QRgb* line, int width, const PngSamples& s)
    {
        switch (s.colorType) {
        case 6:
#if defined(__SSE2__)
            rgbaRow(row, line, width);
#else
            for (int x = 0; x < width; ++x, row += 4)
                line[x] = qRgba(row[0], row[1], row[2], row[3]);
#endif
            break;
        case 2:
            for (int x = 0; x < width; ++x, row += 3) {
                // All three samples must match the key. The pixel then keeps its colour and only
                // loses its alpha, unlike a grey one.
                const bool clear = s.keyed && row[0] == s.key[0] && row[1] == s.key[1] && row[2] == s.key[2];
                line[x] = qRgba(row[0], row[1], row[2], clear ? 0 : 255);
            }
            break;
        case 4:
            for (int x = 0; x < width; ++x, row += 2)
                line[x] = qRgba(row[0], row[0], row[0], row[1]);
            break;
        case 3:
            // Any byte is a valid index: samplesOf fills the entries beyond PLTE with the first
            // colour.
            for (int x = 0; x < width; ++x)
                line[x] = s.palette[row[x]];
            break;
        default:
            for (int x = 0; x < width; ++x)
                line[x] = s.keyed && row[x] == s.key[0] ? kClear : qRgb(row[x], row[x], row[x]);
        }
    }

    void row16(const uint8_t* row, QRgb* line, int width, const PngSamples& s)
    {
        const int channels = s.channels;
        for (int x = 0; x < width; ++x, row += 2 * channels) {
            const uint16_t first = sample16(row);
            if (channels >= 3) {
                const uint16_t g = sample16(row + 2);
                const uint16_t b = sample16(row + 4);
                // The key is compared at 16 bits, before rounding, because different samples such
                // as 0 and 128 become the same 8-bit value.
                const bool clear = s.keyed && first == s.key[0] && g == s.key[1] && b == s.key[2];
                const uint8_t alpha = channels == 4 ? to8(sample16(row + 6)) : clear ? 0 : 255;
                line[x] = qRgba(to8(first), to8(g), to8(b), alpha);
            } else {
                const uint8_t grey = to8(first);
                if (channels == 2)
                    line[x] = qRgba(grey, grey, grey, to8(sample16(row + 2)));
                else
                    line[x] = s.keyed && first == s.key[0] ? kClear : qRgb(grey, grey, grey);
            }
        }
    }

} // namespace

// Works from left to right, so the bytes a pixel back are already unfiltered when they are needed.
// `prior` must hold as many bytes as the row; for the first row of a pass the decoder gives a row
// of zeros.
bool unfilterPngRow(uint8_t filter, std::span<uint8_t> row, const uint8_t* prior, size_t pixelBytes)
{
    uint8_t* __restrict r = row.data();
    const uint8_t* __restrict above = prior; // the row above is never this one
    const size_t n = row.size();
    const size_t first = std::min(pixelBytes, n);
#if defined(__SSE2__)
    // RGBA rows a pixel at a time: a byte at a time waits on each byte's store.
    const bool rgba = pixelBytes == 4 && n % 4 == 0;
#else
    const bool rgba = false;
#endif
    switch (filter) {
    case 0:
        return true;
    case 1: // sub
#if defined(__SSE2__)
        // Four bytes a pixel can also be 16-bit grey with alpha. Filters work on bytes whatever
        // they stand for, so the same path serves both.
        if (rgba) {
            subRgba(r, n);
            return true;
        }
#endif
        // The first pixel has no left neighbour, which counts as zero, so its bytes are already
        // final.
        for (size_t i = pixelBytes; i < n; ++i)
            r[i] = uint8_t(r[i] + r[i - pixelBytes]);
        return true;
    case 2: // up
#if defined(__SSE2__)
        upRow(r, above, n);
#else
        for (size_t i = 0; i < n; ++i)
            r[i] = uint8_t(r[i] + above[i]);
#endif
        return true;
    case 3: // average
#if defined(__SSE2__)
        if (rgba) {
            averageRgba(r, above, n);
            return true;
        }
#endif
        for (size_t i = 0; i < first; ++i)
            r[i] = uint8_t(r[i] + (above[i] >> 1));
        // The operands are promoted to int, so the sum keeps its ninth bit before it is halved.
        for (size_t i = pixelBytes; i < n; ++i)
            r[i] = uint8_t(r[i] + ((r[i - pixelBytes] + above[i]) >> 1));
        return true;
    case 4: // Paeth
#if defined(__SSE2__)
        if (rgba) {
            paethRgba(r, above, n);
            return true;
        }
#endif
        for (size_t i = 0; i < first; ++i)
            r[i] = uint8_t(r[i] + above[i]);
        for (size_t i = pixelBytes; i < n; ++i)
            r[i] = uint8_t(r[i] + paeth(r[i - pixelBytes], above[i], above[i - pixelBytes]));
        return true;
    // A filter byte above 4 leaves the row untouched, and the decoder gives up the picture.
    default:
        return false;
    }
}

// The row must already be unfiltered, and `line` must have room for `width` pixels. For a pass
// with gaps between its columns the decoder hands in a spare line and spreads it afterwards.
void readPngRow(const uint8_t* row, QRgb* line, int width, const PngSamples& samples)
{
    switch (samples.bitDepth) {
    case 16:
        row16(row, line, width, samples);
        break;
    case 8:
        row8(row, line, width, samples);
        break;
    case 4:
        packedRow<4>(row, line, width, samples);
        break;
    case 2:
        packedRow<2>(row, line, width, samples);
        break;
    // Depth 1 lands here; the decoder has refused undefined depths before it reads a row.
    default:
        packedRow<1>(row, line, width, samples);
    }
}

} // namespace emblo
