#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace emblo {

class ByteSource;

// Where one chunk's data lies in an animated cursor's file.
struct RiffChunk {
    uint64_t data = 0;
    uint64_t size = 0;
};

// The chunks of an animated cursor that say how its frames play.
struct AnimationChunks {
    std::optional<RiffChunk> header; // "anih"
    std::optional<RiffChunk> rates; // "rate"
    std::optional<RiffChunk> sequence; // "seq "
};

// One step of the animation: the frame shown, by its number in the file's frames list
// from 0, and for how long, in jiffies (1/60 s), where the file says.
struct AnimationStep {
    uint32_t frame = 0;
    std::optional<uint32_t> jiffies;
};

// The steps in playing order: the sequence (seq) where the file has one, else each frame
// once; each step's time from the rates (rate) where the file has them, else the header's
// one rate. A file without a header (anih) gives its frames in order, with no time. Throws Exception with
// the reason when the header is cut short, the sequence or the rates hold fewer steps
// than the header counts, or a step names a frame the file does not hold.
std::vector<AnimationStep> readAnimationSteps(
    const ByteSource& source, const AnimationChunks& chunks, uint32_t frames, const QString& path);

} // namespace emblo
