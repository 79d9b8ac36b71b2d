#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace emblo::fuzz {

// Starts a headless QGuiApplication once (fonts and painters need one) and keeps
// Qt's own warnings about bad pictures off the fuzzer's output.
void initialise();

// The fuzzer's input as a byte array that owns its copy.
QByteArray bytesOf(const uint8_t* data, size_t size);

// Writes the bytes to a file of this process's private folder (in memory where
// the system has one) named "input<suffix>", and returns its path. Readers that
// take only a file name are fed through it.
QString writeInput(const QByteArray& bytes, const QString& suffix);

// A path in the same private folder for outputs.
QString scratchPath(const QString& name);

// A window decodes the rows it shows, not every picture of a file. Within this budget of
// decoded pixels every kind of picture is still decoded, but a file that names one
// 2048-pixel picture a hundred times cannot time the run out.
class PixelBudget {
public:
    // Whether the picture whose first bytes these are may still be decoded; counts it.
    bool take(const QByteArray& head);

private:
    int64_t left_ = int64_t(4) * 2048 * 2048;
};

// Stops the run with a message the fuzzer reports as a crash; for broken
// round-trip properties, which no sanitizer would notice.
[[noreturn]] void fail(const char* what);

} // namespace emblo::fuzz

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::emblo::fuzz::fail("check failed: " #condition);                                                \
    } while (false)
