// A file held open can have its times changed without its bytes (a touch, a backup or
// sync tool, a checkout) or its bytes changed in place. What was read of it is checked
// again when its identity moves: the same bytes go on being served, other bytes never.

#include "TestSupport.h"
#include "platform/ByteSource.h"
#include "platform/RangeReads.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace emblo {
namespace {

    using namespace test;

    QByteArray countingBytes(qsizetype size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + i / 251) & 0xFF);
        return bytes;
    }

    QByteArray withRangeChanged(QByteArray bytes, const RangeRequest& range)
    {
        for (uint64_t i = range.offset; i < range.offset + range.count; ++i)
            bytes[qsizetype(i)] = char(bytes[qsizetype(i)] ^ 0x5A);
        return bytes;
    }

    // Puts the file's modification time back to what it was, as a tool that copies
    // times does after writing.
    void setModified(const QString& path, const struct timespec& modified)
    {
        const struct timespec times[2] = { { 0, UTIME_OMIT }, modified };
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }

    struct timespec modifiedTime(const QString& path)
    {
        struct stat status { };
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        return status.st_mtim;
    }

    constexpr RangeRequest kReadBefore { 1000, 100 }; // read before the change, which leaves it
    constexpr RangeRequest kChanged { 5000, 100 }; // read before, and changed where a change is made
    constexpr RangeRequest kNeverRead { 7000, 100 }; // first read after the change
    constexpr RangeRequest kWithin { 1020, 20 }; // part of a range read before

    class FileChecks : public testing::Test {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(dir_.isValid());
            path_ = dir_.filePath(QStringLiteral("file.bin"));
            openAnew();
        }

        // The file as it was at first, opened anew.
        void openAnew()
        {
            source_.reset();
            QFile file(path_);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(original_), original_.size());
            file.close();
            source_ = FileSource::open(path_);
            ASSERT_TRUE(source_);
        }

        std::optional<QByteArray> read(const RangeRequest& range) const
        {
            return source_->read(range.offset, range.count);
        }
        QByteArray originalOf(const RangeRequest& range) const
        {
            return original_.mid(qsizetype(range.offset), qsizetype(range.count));
        }

        const QByteArray original_ = countingBytes(8192);
        QTemporaryDir dir_;
        QString path_;
        std::shared_ptr<FileSource> source_;
    };

    struct Change {
        const char* name;
        std::function<void(const QString& path, const QByteArray& original)> make;
        // Whether each range is served after it, in the order read.
        bool readBefore, changed, neverRead, within;
    };

    const Change kChanges[] = {
        { "touched", [](const QString& path, const QByteArray&) { touchLater(path); }, true, true, true,
            true },
        { "written over with the same bytes",
            [](const QString& path, const QByteArray& original) { writeInPlace(path, original); }, true, true,
            true, true },
        { "grown at its end",
            [](const QString& path, const QByteArray&) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::Append));
                file.write(QByteArray(100, 'x'));
            },
            true, true, true, true },
        { "written over with other bytes where a range read lay",
            [](const QString& path, const QByteArray& original) {
                writeInPlace(path, withRangeChanged(withRangeChanged(original, kChanged), kNeverRead));
            },
            true, false, false, true },
        { "cut short before a range read",
            [](const QString& path, const QByteArray&) { ASSERT_TRUE(QFile(path).resize(4096)); }, true,
            false, false, true },
        { "written over with other bytes and its time put back",
            [](const QString& path, const QByteArray& original) {
                const struct timespec before = modifiedTime(path);
                writeInPlace(path, withRangeChanged(withRangeChanged(original, kChanged), kNeverRead));
                setModified(path, before);
            },
            true, false, false, true },
    };

    TEST_F(FileChecks, WhatWasReadIsServedWhileItReadsTheSameAndNothingElseOnceAByteDiffers)
    {
        for (const Change& change : kChanges) {
            SCOPED_TRACE(change.name);
            openAnew();
            ASSERT_EQ(read(kReadBefore), originalOf(kReadBefore));
            ASSERT_EQ(read(kChanged), originalOf(kChanged));
            change.make(path_, original_);

            const std::pair<const RangeRequest&, bool> expected[] = { { kReadBefore, change.readBefore },
                { kChanged, change.changed }, { kNeverRead, change.neverRead }, { kWithin, change.within } };
            for (const auto& [range, served] : expected) {
                SCOPED_TRACE(range.offset);
                if (served)
                    EXPECT_EQ(read(range), originalOf(range));
                else
                    EXPECT_EQ(read(range), std::nullopt);
            }
        }
    }

    // The check reads again what was read, once, never the whole file.
    TEST_F(FileChecks, ATouchCostsOneReadAgainOfWhatWasRead)
    {
        ASSERT_EQ(read(kReadBefore), originalOf(kReadBefore));
        ASSERT_EQ(read(kChanged), originalOf(kChanged));
        const FileSource::Reads beforeTouch = source_->reads();
        touchLater(path_);

        ASSERT_EQ(read(kNeverRead), originalOf(kNeverRead));
        const FileSource::Reads afterCheck = source_->reads();
        // The range asked for, what was read before, and the asked range again, read
        // while the file was seen to move.
        EXPECT_EQ(afterCheck.bytes - beforeTouch.bytes,
            kNeverRead.count + kReadBefore.count + kChanged.count + kNeverRead.count);
        ASSERT_EQ(read(kWithin), originalOf(kWithin));
        EXPECT_EQ(source_->reads().bytes - afterCheck.bytes, kWithin.count)
            << "the new time is the file's now";
    }

    // Ranges read together are checked as they were read; after a change, those a read of
    // several no longer serves are served one by one where each was read before.
    TEST_F(FileChecks, RangesReadTogetherAreServedAsEachAloneWouldBe)
    {
        const std::vector<RangeRequest> together = { { 0, 100 }, { 100, 100 }, { 300, 50 } };
        const std::vector<std::optional<QByteArray>> first = readRanges(*source_, together);
        ASSERT_EQ(first[2], original_.mid(300, 50));
        ASSERT_EQ(read({ 100, 100 }), original_.mid(100, 100));
        touchLater(path_);
        EXPECT_EQ(readRanges(*source_, together), first);

        writeInPlace(path_, withRangeChanged(original_, { 320, 1 }));
        const std::vector<std::optional<QByteArray>> afterChange = readRanges(*source_, together);
        EXPECT_EQ(afterChange[0], std::nullopt) << "read before only with a range that changed";
        EXPECT_EQ(afterChange[1], original_.mid(100, 100));
        EXPECT_EQ(afterChange[2], std::nullopt);
    }

} // namespace
} // namespace emblo
