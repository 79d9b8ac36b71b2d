#include "platform/RangeReads.h"
#include "platform/ByteSource.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    // Bytes whose every byte tells its offset, so a slice shows where it came from.
    QByteArray countingBytes(qsizetype size)
    {
        QByteArray bytes(size, '\0');
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + i / 251) & 0xFF);
        return bytes;
    }

    // Serves reads from memory and notes each one, as a file would be asked.
    class NotingSource : public ByteSource {
    public:
        explicit NotingSource(QByteArray bytes)
            : bytes_(std::move(bytes))
        {
        }
        uint64_t size() const override { return uint64_t(bytes_.size()); }
        std::optional<QByteArray> read(uint64_t offset, uint64_t count) const override
        {
            reads.push_back({ offset, count });
            if (!has(offset, count))
                return std::nullopt;
            return bytes_.mid(qsizetype(offset), qsizetype(count));
        }
        mutable std::vector<RangeRequest> reads;

    private:
        QByteArray bytes_;
    };

    // Each result is exactly the range's bytes, in the order asked, however the ranges
    // lie; and close ranges cost one read, far or long ones a read each.
    TEST(RangeReads, GiveEachRangeItsBytesAndMergeOnlyCloseRanges)
    {
        const QByteArray bytes = countingBytes(64 * 1024);
        struct Case {
            const char* what;
            std::vector<RangeRequest> ranges;
            RangeMerging merging;
            size_t reads;
        };
        const RangeMerging tight { .maxGap = 0, .maxSpan = 1000 };
        const std::vector<Case> cases = {
            { "adjacent", { { 0, 48 }, { 48, 48 }, { 96, 48 } }, tight, 1 },
            { "out of order", { { 96, 48 }, { 0, 48 }, { 48, 48 } }, tight, 1 },
            { "one range named twice", { { 100, 50 }, { 100, 50 } }, tight, 1 },
            { "overlapping", { { 100, 50 }, { 120, 10 }, { 140, 60 } }, tight, 1 },
            { "a gap apart", { { 0, 10 }, { 11, 10 } }, tight, 2 },
            { "a gap allowed", { { 0, 10 }, { 14, 10 } }, { .maxGap = 4, .maxSpan = 1000 }, 1 },
            { "beyond the span", { { 0, 600 }, { 600, 600 } }, tight, 2 },
            { "one range longer than the span", { { 0, 5000 }, { 5000, 10 } }, tight, 2 },
            { "empty ranges", { { 10, 0 }, { 10, 5 } }, tight, 1 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const NotingSource source(bytes);
            const auto results = readRanges(source, c.ranges, c.merging);
            ASSERT_EQ(results.size(), c.ranges.size());
            for (size_t i = 0; i < c.ranges.size(); ++i) {
                ASSERT_TRUE(results[i]);
                EXPECT_EQ(
                    *results[i], bytes.mid(qsizetype(c.ranges[i].offset), qsizetype(c.ranges[i].count)));
            }
            EXPECT_EQ(source.reads.size(), c.reads);
        }
    }

    // A range beyond the end fails alone; those beside it are still served, and it is
    // never asked of the source.
    TEST(RangeReads, RangeBeyondTheEndFailsAloneWithoutARead)
    {
        const QByteArray bytes = countingBytes(1000);
        const NotingSource source(bytes);
        const std::vector<RangeRequest> ranges
            = { { 900, 50 }, { 950, 51 }, { 950, 50 }, { UINT64_MAX - 2, 10 } };
        const auto results = readRanges(source, ranges);
        EXPECT_EQ(results[0], bytes.mid(900, 50));
        EXPECT_FALSE(results[1]);
        EXPECT_EQ(results[2], bytes.mid(950, 50));
        EXPECT_FALSE(results[3]);
        ASSERT_EQ(source.reads.size(), 1u);
        EXPECT_EQ(source.reads[0].offset, 900u);
        EXPECT_EQ(source.reads[0].count, 100u);
    }

    // A file cut short after it was opened is no longer the file opened: it serves only
    // the ranges read before the cut that still read as they did, and none read first now.
    TEST(RangeReads, FileCutShortSinceOpenedServesOnlyWhatWasReadBeforeAndStillHolds)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ranges.bin"));
        const QByteArray bytes = countingBytes(8192);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const std::shared_ptr<FileSource> source = FileSource::open(path);
        ASSERT_TRUE(source);
        const std::vector<RangeRequest> ranges = { { 0, 100 }, { 100, 100 }, { 7000, 100 } };
        const auto before = readRanges(*source, ranges);
        EXPECT_EQ(before[1], bytes.mid(100, 100));
        EXPECT_EQ(before[2], bytes.mid(7000, 100));
        ASSERT_TRUE(QFile(path).resize(4096));
        const auto after = readRanges(*source, ranges);
        EXPECT_EQ(after[0], bytes.mid(0, 100));
        EXPECT_EQ(after[1], bytes.mid(100, 100));
        EXPECT_EQ(after[2], std::nullopt);
        const std::vector<RangeRequest> neverRead = { { 2000, 100 } };
        EXPECT_EQ(readRanges(*source, neverRead)[0], std::nullopt);
    }

    // Ranges of a file lying apart are read into their own bytes in one read, however
    // many there are (more than one system call takes at once), the gaps left out.
    TEST(RangeReads, ThousandsOfRangesOfAFileAreOneRead)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ranges.bin"));
        const QByteArray bytes = countingBytes(2 * 1024 * 1024);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        std::vector<RangeRequest> ranges;
        for (uint64_t at = 0, i = 0; i < 3000; ++i) {
            const uint64_t count = 1 + i % 500;
            ranges.push_back({ at, count });
            at += count + i % 7; // adjacent, or a few bytes apart
        }
        std::reverse(ranges.begin(), ranges.end());
        const std::shared_ptr<FileSource> source = FileSource::open(path);
        ASSERT_TRUE(source);
        const auto results = readRanges(*source, ranges, { .maxGap = 16, .maxSpan = uint64_t(bytes.size()) });
        EXPECT_EQ(source->reads().count, 1u);
        for (size_t i = 0; i < ranges.size(); ++i) {
            ASSERT_TRUE(results[i]) << i;
            ASSERT_EQ(*results[i], bytes.mid(qsizetype(ranges[i].offset), qsizetype(ranges[i].count))) << i;
        }
    }

} // namespace
} // namespace emblo
