/*
 * Works out which frame an animated cursor shows at each step and for how long, from chunks whose
 * places in the file the caller has already found. The header is read first, because its step
 * count says how many values a sequence must hold. Sequence and rates are then read whole and
 * joined index by index. Every count and frame number from the file is checked before it is used,
 * and a bad one throws Exception.
 */
#include "AnimationSteps.h"

#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "platform/Exception.h"

namespace emblo {

namespace {

    constexpr uint64_t kHeaderSize = 36;

    struct Header {
        uint32_t steps = 0;
        uint32_t rate = 0;
    };

    Header readHeader(const ByteReader& file, const RiffChunk& chunk, const QString& path)
    {
        ByteReader in = file.sub(chunk.data, chunk.size);
        // Of the 36 bytes required, 8 + 4 + 16 + 4 = 32 are passed over or read; the last four
        // must be present but are not looked at. The outcome is tested once, after the reads.
        in.need(kHeaderSize);
        in.skip(8); // its own size and the number of frames, which the frames list tells
        Header header;
        header.steps = in.u32();
        in.skip(16); // width, height, bit count and planes, which each frame's pictures tell
        header.rate = in.u32();
        if (!in.ok())
            throw Exception(
                QStringLiteral("%1 is cut short: its animation header (anih) holds %2 of its %3 bytes.")
                    .arg(path)
                    .arg(chunk.size)
                    .arg(kHeaderSize));
        return header;
    }

    // The chunk's first count values; what the file holds is checked before anything is sized.
    std::vector<uint32_t> readValues(
        const ByteReader& file, const RiffChunk& chunk, uint32_t count, const char* what, const QString& path)
    {
        ByteReader in = file.sub(chunk.data, chunk.size);
        // The product is taken in 64 bits: a count of 1073741824 times 4 would wrap to 0 in 32
        // bits and pass the check. A chunk with more values than count is accepted and the rest
        // ignored.
        if (!in.need(uint64_t(count) * 4))
            throw Exception(QStringLiteral("%1 has a broken animation: its %2 holds %3 steps, and its header "
                                           "(anih) counts %4.")
                                .arg(path, QLatin1String(what))
                                .arg(chunk.size / 4)
                                .arg(count));
        std::vector<uint32_t> values(count);
        for (uint32_t& value : values)
            value = in.u32();
        return values;
    }

} // namespace

std::vector<AnimationStep> readAnimationSteps(
    const ByteSource& source, const AnimationChunks& chunks, uint32_t frames, const QString& path)
{
    const ByteReader file(source);
    std::vector<AnimationStep> steps;
    // Without a header, any sequence or rates are ignored too, as no step count vouches for them.
    if (!chunks.header) {
        for (uint32_t frame = 0; frame < frames; ++frame)
            steps.push_back({ frame, std::nullopt });
        return steps;
    }
    const Header header = readHeader(file, *chunks.header, path);
    // Without a sequence the frames play in order, one step each.
    const bool sequenced = chunks.sequence.has_value();
    // The header's step count matters only with a sequence; otherwise the rates need one value for
    // each frame.
    const uint32_t count = sequenced ? header.steps : frames;
    std::vector<uint32_t> order;
    if (sequenced)
        order = readValues(file, *chunks.sequence, count, "sequence (seq)", path);
    const std::vector<uint32_t> rates = chunks.rates
        ? readValues(file, *chunks.rates, count, "list of rates (rate)", path)
        : std::vector<uint32_t>();
    steps.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t frame = sequenced ? order[i] : i;
        // Frames count from 0, so with 3 frames a sequence 0, 2, 1 passes and a 3 is refused. The
        // message counts from 1.
        if (frame >= frames)
            throw Exception(
                QStringLiteral("%1 has a broken animation: step %2 of its sequence shows frame %3, "
                               "and it holds %4 frames.")
                    .arg(path)
                    .arg(i + 1)
                    .arg(frame + 1)
                    .arg(frames));
        // Empty rates mean here that the file has no such chunk: a chunk read with count 0 is
        // empty as well, but then this loop does not run.
        steps.push_back({ frame, rates.empty() ? header.rate : rates[i] });
    }
    return steps;
}

} // namespace emblo
