/*
 * Pins the byte layout of the icon header and the two kinds of directory entry, by writing known
 * records and by reading them back through ByteWriter and ByteReader. Reading has to follow the
 * order of writing, since the bytes carry no tags, and a reader that runs out of data keeps the
 * failure for its caller to query.
 */
#include "platform/IconTypes.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

namespace emblo {
namespace {

    // Written lowest byte first, this gives 10 20 03 04 and then 05 to 0c in rising order, so a
    // swapped field or byte order is visible in the hex.
    const TIconImageInfo SampleInfo { 0x10, 0x20, 0x03, 0x04, 0x0605, 0x0807, 0x0C0B0A09 };

    TEST(IconTypes, RecordsAreWrittenFieldByFieldLittleEndian)
    {
        ByteWriter out;
        TIconHeader { 0x0201, 0x0403, 0x0605 }.Write(out);
        TIconDirEntry { SampleInfo, 0x100F0E0D }.Write(out);
        TGroupIconDirEntry { SampleInfo, 0x0E0D }.Write(out);
        EXPECT_EQ(out.written().toHex(),
            QByteArray("010203040506"
                       "102003040506070809"
                       "0a0b0c0d0e0f10"
                       "102003040506070809"
                       "0a0b0c0d0e"));
    }

    TEST(IconTypes, RecordsReadBackWhatTheirWriterWrote)
    {
        ByteWriter out;
        TIconHeader { 0, 1, 3 }.Write(out);
        TIconDirEntry { SampleInfo, 1234 }.Write(out);
        TGroupIconDirEntry { SampleInfo, 77 }.Write(out);

        ByteReader in(out.written());
        EXPECT_EQ(TIconHeader::Read(in), (TIconHeader { 0, 1, 3 }));
        EXPECT_EQ(TIconDirEntry::Read(in), (TIconDirEntry { SampleInfo, 1234 }));
        EXPECT_EQ(TGroupIconDirEntry::Read(in), (TGroupIconDirEntry { SampleInfo, 77 }));
        EXPECT_TRUE(in.ok());
        // The sizes are 6, 16 and 14, so the cursor must stand at 36, the end of the data.
        EXPECT_EQ(in.offset(), uint64_t(TIconHeader::Size + TIconDirEntry::Size + TGroupIconDirEntry::Size));
    }

    // The image info takes 12 of the 15 bytes and the 4-byte offset would need bytes 12 to 15. The
    // failed read does not move the cursor.
    TEST(IconTypes, CutShortRecordLeavesTheCursorFailedWithWhereItEnded)
    {
        const QByteArray bytes(15, '\0');
        ByteReader in(bytes);
        TIconDirEntry::Read(in);
        EXPECT_FALSE(in.ok());
        EXPECT_EQ(in.offset(), 12u); // the image info was there, the offset is not
        EXPECT_EQ(
            in.error(), QStringLiteral("unexpected end of data at offset 0xf while reading [0xc, 0x10)"));
    }

} // namespace
} // namespace emblo
