#include "platform/IconTypes.h"
#include "platform/ByteReader.h"
#include "platform/Streams.h"

#include <gtest/gtest.h>

namespace emblo {
namespace {

    const TIconImageInfo SampleInfo { 0x10, 0x20, 0x03, 0x04, 0x0605, 0x0807, 0x0C0B0A09 };

    TEST(IconTypes, RecordsAreWrittenFieldByFieldLittleEndian)
    {
        TMemoryStream s;
        TIconHeader { 0x0201, 0x0403, 0x0605 }.Write(s);
        TIconDirEntry { SampleInfo, 0x100F0E0D }.Write(s);
        TGroupIconDirEntry { SampleInfo, 0x0E0D }.Write(s);
        EXPECT_EQ(s.Bytes().toHex(),
            QByteArray("010203040506"
                       "102003040506070809"
                       "0a0b0c0d0e0f10"
                       "102003040506070809"
                       "0a0b0c0d0e"));
    }

    TEST(IconTypes, RecordsReadBackFromStreamsAndByteReaders)
    {
        TMemoryStream s;
        TIconHeader { 0, 1, 3 }.Write(s);
        TIconDirEntry { SampleInfo, 1234 }.Write(s);
        TGroupIconDirEntry { SampleInfo, 77 }.Write(s);

        s.SetPosition(0);
        EXPECT_EQ(TIconHeader::Read(s), (TIconHeader { 0, 1, 3 }));
        EXPECT_EQ(TIconDirEntry::Read(s), (TIconDirEntry { SampleInfo, 1234 }));
        EXPECT_EQ(TGroupIconDirEntry::Read(s), (TGroupIconDirEntry { SampleInfo, 77 }));
        EXPECT_EQ(s.Position(), TIconHeader::Size + TIconDirEntry::Size + TGroupIconDirEntry::Size);

        ByteReader in(s.Bytes());
        EXPECT_EQ(TIconHeader::Read(in), (TIconHeader { 0, 1, 3 }));
        EXPECT_EQ(TIconDirEntry::Read(in), (TIconDirEntry { SampleInfo, 1234 }));
        EXPECT_EQ(TGroupIconDirEntry::Read(in), (TGroupIconDirEntry { SampleInfo, 77 }));
        EXPECT_TRUE(in.ok());
    }

    TEST(IconTypes, CutShortRecordIsAReadError)
    {
        TMemoryStream s(QByteArray(15, '\0'));
        EXPECT_THROW(TIconDirEntry::Read(s), EReadError);
        EXPECT_EQ(s.Position(), 0); // nothing of the record is taken
        ByteReader in(s.Bytes());
        TIconDirEntry::Read(in);
        EXPECT_FALSE(in.ok());
    }

} // namespace
} // namespace emblo
