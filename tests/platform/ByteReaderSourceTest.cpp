#include "platform/ByteReader.h"
#include "platform/ByteSource.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    // 200 KB whose every byte tells its offset, so any read shows where it came from.
    QByteArray countingBytes()
    {
        QByteArray bytes(200 * 1024, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7 + i / 251) & 0xFF);
        return bytes;
    }

    // A source that holds its bytes in memory but does not say so, as a file does not:
    // every read goes through read(), a window at a time.
    class WindowedSource : public ByteSource {
    public:
        explicit WindowedSource(QByteArray bytes)
            : bytes_(std::move(bytes))
        {
        }
        uint64_t size() const override { return uint64_t(bytes_.size()); }
        std::optional<QByteArray> read(uint64_t offset, uint64_t count) const override
        {
            if (!has(offset, count))
                return std::nullopt;
            ++reads;
            return bytes_.mid(qsizetype(offset), qsizetype(count));
        }
        mutable int reads = 0;

    private:
        QByteArray bytes_;
    };

    // Reads the same fields at the same offsets as a cursor over the bytes in memory.
    TEST(ByteReaderOverSource, ReadsWhatTheBytesHoldAcrossEveryWindowEdge)
    {
        const QByteArray bytes = countingBytes();
        const WindowedSource source(bytes);
        ByteReader in(source, 64 * 1024);
        ByteReader expected(bytes);
        // Fields that straddle the 64 KB window's edges, then back to the start, then a
        // copy longer than a window.
        for (const uint64_t at : { 0ull, 65535ull, 65534ull, 131071ull, 10ull, 204796ull }) {
            SCOPED_TRACE(at);
            in.seek(at);
            expected.seek(at);
            EXPECT_EQ(in.u32(), expected.u32());
            EXPECT_EQ(in.offset(), at + 4);
        }
        in.seek(1000);
        EXPECT_EQ(in.u8(), bytes[1000] & 0xFF);
        EXPECT_EQ(in.u16(), uint16_t((bytes[1001] & 0xFF) | ((bytes[1002] & 0xFF) << 8)));
        EXPECT_EQ(in.copy(150000), bytes.mid(1003, 150000));
        EXPECT_TRUE(in.ok());
    }

    TEST(ByteReaderOverSource, AReadBeyondTheEndFailsAndTheErrorSticks)
    {
        const WindowedSource source(countingBytes());
        ByteReader in(source);
        in.seek(source.size() - 3);
        EXPECT_EQ(in.u32(), 0u);
        EXPECT_FALSE(in.ok());
        EXPECT_EQ(in.offset(), source.size() - 3);
        in.seek(0);
        EXPECT_EQ(in.u8(), 0);
        EXPECT_EQ(in.offset(), source.size() - 3);

        ByteReader far(source);
        far.skip(source.size() + 1);
        EXPECT_FALSE(far.ok());
        ByteReader huge(source);
        EXPECT_TRUE(huge.copy(UINT64_MAX).isEmpty());
        EXPECT_FALSE(huge.ok());
    }

    TEST(ByteReaderOverSource, AFileCutShortAfterOpeningFailsTheReadInsteadOfGivingOtherBytes)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.bin"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(countingBytes());
        file.close();
        const auto source = FileSource::open(path);
        ASSERT_TRUE(source);
        ASSERT_TRUE(QFile(path).resize(1000));

        ByteReader in(*source);
        in.seek(150000);
        EXPECT_EQ(in.u32(), 0u);
        EXPECT_FALSE(in.ok());
        EXPECT_EQ(in.error(),
            QStringLiteral("the file changed after it was opened, while reading [0x249f0, 0x249f4)"));
    }

    // A structure is asked for in one read; its fields then come from the window.
    TEST(ByteReaderOverSource, AStructureNeededIsReadOnceAndExactlyWithoutAWindow)
    {
        const WindowedSource source(countingBytes());
        ByteReader in(source, 0);
        in.seek(100);
        ASSERT_TRUE(in.need(16));
        EXPECT_EQ(in.offset(), 100u); // need() takes nothing
        for (int i = 0; i < 4; ++i)
            in.u32();
        EXPECT_TRUE(in.ok());
        EXPECT_EQ(source.reads, 1);
        EXPECT_FALSE(in.need(source.size()));
        EXPECT_EQ(source.reads, 1); // refused before anything is read
    }

    // Structures read one after another through sub-views share one window when the walk
    // takes it over from each: one read of the source serves them all.
    TEST(ByteReaderOverSource, NeighbouringSubViewsReadThroughTheWindowTheWalkKeeps)
    {
        const QByteArray bytes = countingBytes();
        const WindowedSource source(bytes);
        ByteReader walk(source, 1024);
        for (uint64_t at = 100; at < 900; at += 40) {
            ByteReader part = walk.sub(at, 20);
            EXPECT_EQ(part.copy(20), bytes.mid(qsizetype(at), 20));
            walk.adoptWindow(part);
        }
        EXPECT_EQ(source.reads, 1);
        // Without it, each view reads for itself.
        const WindowedSource again(bytes);
        ByteReader alone(again, 1024);
        for (uint64_t at = 100; at < 900; at += 40)
            alone.sub(at, 20).u32();
        EXPECT_EQ(again.reads, 20);
    }

    // Offsets of a sub-view count from its start; its errors name the source's offsets.
    TEST(ByteReaderOverSource, ASubViewReadsItsRangeAndSaysWhereInTheSourceItEnded)
    {
        const QByteArray bytes = countingBytes();
        struct Case {
            bool windowed;
        };
        for (const Case c : { Case { false }, Case { true } }) {
            SCOPED_TRACE(c.windowed);
            const MemorySource memory(bytes);
            const WindowedSource windowed(bytes);
            ByteReader whole = c.windowed ? ByteReader(windowed) : ByteReader(memory);
            ByteReader part = whole.sub(0x1000, 0x20);
            EXPECT_EQ(part.start(), 0x1000u);
            EXPECT_EQ(part.size(), 0x20u);
            EXPECT_EQ(part.copy(4), bytes.mid(0x1000, 4));
            part.seek(0x1E);
            EXPECT_EQ(part.u32(), 0u);
            EXPECT_EQ(part.error(),
                QStringLiteral("unexpected end of data at offset 0x1020 while reading [0x101e, 0x1022)"));
            EXPECT_TRUE(whole.ok()); // the view's failure is its own

            const ByteReader outside = whole.sub(bytes.size() - 2, 4);
            EXPECT_FALSE(outside.ok());
            EXPECT_EQ(outside.size(), 0u);
        }
    }

} // namespace
} // namespace emblo
