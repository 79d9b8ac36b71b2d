#include "DHash.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace emblo {

namespace {

    constexpr int kHashWidth = 9;
    constexpr int kHashHeight = 8;
    constexpr double kLanczosSupport = 3.0;
    // Pillow's fixed point for 8-bit pictures: 32 bits less 8 for the value and 2 of headroom.
    constexpr int kPrecisionBits = 32 - 8 - 2;

    double sinc(double x)
    {
        if (x == 0.0)
            return 1.0;
        x *= std::numbers::pi;
        return std::sin(x) / x;
    }

    double lanczos(double x)
    {
        return (-kLanczosSupport <= x && x < kLanczosSupport) ? sinc(x) * sinc(x / kLanczosSupport) : 0.0;
    }

    // For each output pixel, the first input pixel it takes and its weights in fixed point.
    // Each weight is also split as high * 2^11 + low, both halves in 16 bits, so that the
    // sums along a row take eight 16-bit products an instruction; the sum comes out the
    // same integer. Taps whose halves' sums could leave 32 bits (more than kMostSplit
    // weights, or a weight too large for its high half; Lanczos has neither below sides of
    // some 6000 pixels) stay unsplit.
    struct Taps {
        int first = 0;
        std::vector<int32_t> weights;
        std::vector<int16_t> high;
        std::vector<int16_t> low;
        bool split = false;
    };

    constexpr int kLowBits = 11;
    constexpr size_t kMostSplit = 4000; // 255 * (2^11 - 1) * 4000 < 2^31

    void splitWeights(Taps& tap)
    {
        if (tap.weights.size() > kMostSplit)
            return;
        for (const int32_t weight : tap.weights) {
            const int32_t high = weight >> kLowBits; // rounds down, so low is never negative
            if (high < std::numeric_limits<int16_t>::min() || high > std::numeric_limits<int16_t>::max())
                return;
            tap.high.push_back(int16_t(high));
            tap.low.push_back(int16_t(weight & ((1 << kLowBits) - 1)));
        }
        tap.split = true;
    }

    std::vector<Taps> tapsFor(int inSize, int outSize)
    {
        const double scale = double(inSize) / outSize;
        const double filterScale = std::max(scale, 1.0);
        const double support = kLanczosSupport * filterScale;
        const double step = 1.0 / filterScale; // multiplied, not divided, to round as Pillow does
        std::vector<Taps> taps(static_cast<size_t>(outSize));
        for (int out = 0; out < outSize; ++out) {
            const double center = (out + 0.5) * scale;
            // Truncation toward zero, as Pillow's casts do, then clamped to the picture.
            const int first = std::max(int(center - support + 0.5), 0);
            const int end = std::min(int(center + support + 0.5), inSize);
            std::vector<double> weights;
            double sum = 0.0;
            for (int x = first; x < end; ++x) {
                weights.push_back(lanczos((x - center + 0.5) * step));
                sum += weights.back();
            }
            Taps& tap = taps[size_t(out)];
            tap.first = first;
            for (double w : weights) {
                const double scaled = (sum != 0.0 ? w / sum : w) * (1 << kPrecisionBits);
                tap.weights.push_back(int32_t(scaled < 0 ? scaled - 0.5 : scaled + 0.5));
            }
            splitWeights(tap);
        }
        return taps;
    }

    // The taps for a size pair, worked out once a thread: a run hashes thousands of
    // pictures of a handful of sizes, and each set of taps costs hundreds of sines.
    const std::vector<Taps>& cachedTapsFor(int inSize, int outSize)
    {
        thread_local std::map<std::pair<int, int>, std::vector<Taps>> known;
        const auto key = std::make_pair(inSize, outSize);
        auto found = known.find(key);
        if (found == known.end()) {
            if (known.size() >= 64)
                known.clear(); // pictures of many odd sizes: start over
            found = known.emplace(key, tapsFor(inSize, outSize)).first;
        }
        return found->second;
    }

#if defined(__SSE2__)
    int32_t lanesAdded(__m128i lanes)
    {
        lanes = _mm_add_epi32(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(1, 0, 3, 2)));
        lanes = _mm_add_epi32(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm_cvtsi128_si32(lanes);
    }
#endif

    // The samples times the tap's weights, added up. Pillow adds in 32 bits, and the sum
    // fits in them: the weights' magnitudes add up to less than twice one in fixed point.
    int32_t weightedSum(const uint8_t* samples, const Taps& tap)
    {
        const size_t count = tap.weights.size();
        size_t k = 0;
        int64_t sum = 0;
#if defined(__SSE2__)
        if (tap.split) {
            const __m128i zero = _mm_setzero_si128();
            __m128i high = zero;
            __m128i low = zero;
            for (; k + 8 <= count; k += 8) {
                const __m128i eight
                    = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + k)), zero);
                high = _mm_add_epi32(high,
                    _mm_madd_epi16(
                        eight, _mm_loadu_si128(reinterpret_cast<const __m128i*>(tap.high.data() + k))));
                low = _mm_add_epi32(low,
                    _mm_madd_epi16(
                        eight, _mm_loadu_si128(reinterpret_cast<const __m128i*>(tap.low.data() + k))));
            }
            sum = int64_t(lanesAdded(high)) * (1 << kLowBits) + lanesAdded(low);
        }
#endif
        for (; k < count; ++k)
            sum += int32_t(samples[k]) * tap.weights[k];
        return int32_t(sum);
    }

    uint8_t clip8(int32_t sum)
    {
        return uint8_t(std::clamp<int32_t>(sum >> kPrecisionBits, 0, 255));
    }

    // A grey picture, row by row.
    struct Grey {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels;
        uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    };

#if defined(__SSE2__)
    // lumaOf of four pixels at once, in the same integers: green's weight, too large for
    // 16 bits, is taken as (weight - 2^16) and the green byte shifted up 16 added again.
    void lumaOfFour(const QRgb* pixels, uint8_t* out)
    {
        const __m128i zero = _mm_setzero_si128();
        // Per pixel, low to high: blue, green, red, alpha.
        const __m128i weights = _mm_setr_epi16(7471, 38470 - 65536, 19595, 0, 7471, 38470 - 65536, 19595, 0);
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
        const __m128 low = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi8(four, zero), weights));
        const __m128 high = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpackhi_epi8(four, zero), weights));
        __m128i sums = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0))),
            _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))));
        const __m128i green = _mm_and_si128(_mm_srli_epi32(four, 8), _mm_set1_epi32(0xFF));
        sums = _mm_add_epi32(sums, _mm_add_epi32(_mm_slli_epi32(green, 16), _mm_set1_epi32(0x8000)));
        const __m128i grey = _mm_srli_epi32(sums, 16);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(grey, zero), zero);
        const uint32_t packed = uint32_t(_mm_cvtsi128_si32(bytes));
        std::memcpy(out, &packed, 4);
    }
#endif

    Grey greyOf(const QImage& picture)
    {
        const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
        const int width = argb.width();
        const int height = argb.height();
        Grey grey { width, height, std::vector<uint8_t>(size_t(width) * size_t(height)) };
        uint8_t* out = grey.pixels.data();
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            int x = 0;
#if defined(__SSE2__) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
            for (; x + 4 <= width; x += 4, out += 4)
                lumaOfFour(line + x, out);
#endif
            for (; x < width; ++x)
                *out++ = lumaOf(line[x]);
        }
        return grey;
    }

    // One pass of the filter along rows (across) or columns (down); Pillow skips a pass
    // whose size does not change. Samples lie stride apart along the pass.
    Grey resample(const Grey& in, int outSize, bool across)
    {
        if ((across ? in.width : in.height) == outSize)
            return in;
        const std::vector<Taps>& taps = cachedTapsFor(across ? in.width : in.height, outSize);
        Grey out { across ? outSize : in.width, across ? in.height : outSize, {} };
        out.pixels.resize(size_t(out.width) * size_t(out.height));
        const size_t stride = across ? 1 : size_t(in.width);
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                const Taps& tap = taps[size_t(across ? x : y)];
                size_t at = across ? size_t(y) * size_t(in.width) + size_t(tap.first)
                                   : size_t(tap.first) * stride + size_t(x);
                // 32 bits, as Pillow sums: a pixel times weights whose magnitudes add up to
                // less than twice one in fixed point stays below 2^31.
                int32_t sum = int32_t(1) << (kPrecisionBits - 1);
                if (stride == 1) {
                    sum += weightedSum(in.pixels.data() + at, tap);
                } else {
                    for (const int32_t weight : tap.weights) {
                        sum += int32_t(in.pixels[at]) * weight;
                        at += stride;
                    }
                }
                out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = clip8(sum);
            }
        }
        return out;
    }

} // namespace

uint64_t dhash(const QImage& picture)
{
    if (picture.isNull())
        return 0;
    const Grey small = resample(resample(greyOf(picture), kHashWidth, true), kHashHeight, false);
    uint64_t hash = 0;
    for (int y = 0; y < kHashHeight; ++y)
        for (int x = 0; x + 1 < kHashWidth; ++x)
            hash = (hash << 1) | (small.at(x + 1, y) > small.at(x, y) ? 1U : 0U);
    return hash;
}

QString dhashText(uint64_t hash)
{
    return QStringLiteral("%1").arg(hash, 16, 16, QLatin1Char('0'));
}

} // namespace emblo
