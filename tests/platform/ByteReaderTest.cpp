/*
 * Pins down how ByteReader behaves over bytes held in memory: little-endian fields, bounds checks,
 * and what happens after a failure. Each test builds a small byte array, reads through a cursor
 * and compares values and position. A read or move that does not fit leaves the cursor where it
 * was and marks the reader as failed for good, which is why several tests make a new reader for
 * each case.
 */
#include "platform/ByteReader.h"

#include <gtest/gtest.h>
#include <limits>

namespace emblo {
namespace {

    constexpr uint64_t Max64 = std::numeric_limits<uint64_t>::max();

    // Takes ints so that values above 0x7F can be listed without a narrowing error; char(v) keeps
    // the low eight bits, so 0xFE stays the byte FE.
    QByteArray bytesOf(std::initializer_list<int> values)
    {
        QByteArray out;
        for (int v : values)
            out.append(char(v));
        return out;
    }

    TEST(ByteReader, ReadsLittleEndianFieldsInOrder)
    {
        // 19 bytes for fields of 1, 2, 4, 4 and 8 bytes, so the last read ends exactly at the end.
        // FE FF FF FF read as a signed field is -2.
        const QByteArray data = bytesOf({ 0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF,
            0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08 });
        ByteReader in(data);
        EXPECT_EQ(in.u8(), 0x01);
        EXPECT_EQ(in.u16(), 0x1234);
        EXPECT_EQ(in.u32(), 0x12345678u);
        EXPECT_EQ(in.i32(), -2);
        EXPECT_EQ(in.u64(), 0x0807060504030201ull);
        EXPECT_TRUE(in.ok());
        EXPECT_EQ(in.remaining(), 0u);
    }

    TEST(ByteReader, RangeCheckCannotOverflow)
    {
        const QByteArray data(16, '\0');
        ByteReader in(data);
        struct Case {
            uint64_t offset, count;
            bool inside;
        };
        // Max64 + 2 wraps round to 1, so a check that simply added offset and count would accept
        // it. An empty range is inside at 16, the end itself, but not at 17.
        for (const Case& c : { Case { 0, 16, true }, Case { 16, 0, true }, Case { 15, 1, true },
                 Case { 15, 2, false }, Case { 17, 0, false }, Case { Max64, 2, false },
                 Case { 2, Max64, false }, Case { Max64, Max64, false } })
            EXPECT_EQ(in.has(c.offset, c.count), c.inside) << c.offset << "+" << c.count;
    }

    TEST(ByteReader, FailedReadLeavesCursorAndErrorSticks)
    {
        const QByteArray data = bytesOf({ 1, 2, 3, 4, 5 });
        ByteReader in(data);
        in.u16();
        EXPECT_EQ(in.u32(), 0u); // 3 bytes remain
        EXPECT_FALSE(in.ok());
        EXPECT_EQ(in.offset(), 2u);
        // Bytes remain, but the reader has failed: nothing more is read.
        EXPECT_EQ(in.u8(), 0);
        EXPECT_TRUE(in.bytes(1).empty());
        EXPECT_EQ(in.offset(), 2u);
        in.seek(0);
        EXPECT_EQ(in.offset(), 2u);
        EXPECT_FALSE(in.ok());
    }

    TEST(ByteReader, SeekAndSkipStayWithinTheBytes)
    {
        const QByteArray data(8, 'x');
        ByteReader in(data);
        in.seek(8); // the end itself is a valid place
        EXPECT_TRUE(in.ok());
        ByteReader beyond(data);
        beyond.seek(3);
        beyond.seek(9);
        EXPECT_FALSE(beyond.ok());
        EXPECT_EQ(beyond.offset(), 3u);
        ByteReader skipping(data);
        skipping.skip(4);
        // From 4, a step of Max64 would wrap to 3 and look like a valid place; it has to fail and
        // leave the cursor at 4.
        skipping.skip(Max64);
        EXPECT_FALSE(skipping.ok());
        EXPECT_EQ(skipping.offset(), 4u);
    }

    TEST(ByteReader, ShortBytesAndCopyFailWithoutAllocating)
    {
        const QByteArray data = bytesOf({ 1, 2, 3 });
        ByteReader in(data);
        EXPECT_EQ(in.copy(2), bytesOf({ 1, 2 }));
        // A claim of 4 GiB in a 3-byte buffer must be refused before any allocation.
        EXPECT_TRUE(in.copy(0xFFFFFFFFull).isEmpty());
        EXPECT_FALSE(in.ok());
        EXPECT_EQ(in.offset(), 2u);
    }

    TEST(ByteReader, SubReaderViewsARangeFromItsStart)
    {
        const QByteArray data = bytesOf({ 9, 8, 7, 6, 5 });
        const ByteReader in(data);
        // The view covers offsets 1 to 3, the bytes 8, 7 and 6. One byte and one 16-bit field use
        // them up, so the next read fails although the whole still holds a 5.
        ByteReader part = in.sub(1, 3);
        EXPECT_TRUE(part.ok());
        EXPECT_EQ(part.size(), 3u);
        EXPECT_EQ(part.u8(), 8);
        EXPECT_EQ(part.u16(), 0x0607);
        EXPECT_EQ(part.u8(), 0); // its end is 4, not the end of the whole
        EXPECT_FALSE(part.ok());

        // 3 + 3 runs past the 5 bytes, and the other two sums wrap to 0. A refused view is already
        // failed and has size 0.
        for (auto [from, count] : { std::pair<uint64_t, uint64_t> { 3, 3 }, { Max64, 1 }, { 1, Max64 } }) {
            const ByteReader bad = in.sub(from, count);
            EXPECT_FALSE(bad.ok());
            EXPECT_EQ(bad.size(), 0u);
        }
    }

} // namespace
} // namespace emblo
