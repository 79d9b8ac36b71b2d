#include "platform/SourceReader.h"
#include "platform/ByteReader.h"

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

    // Reads the same fields at the same offsets as a ByteReader over the bytes in memory.
    TEST(SourceReader, ReadsWhatTheBytesHoldAcrossEveryWindowEdge)
    {
        const QByteArray bytes = countingBytes();
        const MemorySource source(bytes);
        SourceReader in(source);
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

    TEST(SourceReader, AReadBeyondTheEndFailsAndTheErrorSticks)
    {
        const MemorySource source(countingBytes());
        SourceReader in(source);
        in.seek(source.size() - 3);
        EXPECT_EQ(in.u32(), 0u);
        EXPECT_FALSE(in.ok());
        EXPECT_EQ(in.offset(), source.size() - 3);
        in.seek(0);
        EXPECT_EQ(in.u8(), 0);
        EXPECT_EQ(in.offset(), source.size() - 3);

        SourceReader far(source);
        far.skip(source.size() + 1);
        EXPECT_FALSE(far.ok());
        SourceReader huge(source);
        EXPECT_TRUE(huge.copy(UINT64_MAX).isEmpty());
        EXPECT_FALSE(huge.ok());
    }

    TEST(SourceReader, AFileCutShortAfterOpeningFailsTheReadInsteadOfGivingOtherBytes)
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

        SourceReader in(*source);
        in.seek(150000);
        EXPECT_EQ(in.u32(), 0u);
        EXPECT_FALSE(in.ok());
    }

} // namespace
} // namespace emblo
