/*
 * Checks the readers of picture headers, colour tables and icon directories on bytes built in
 * memory. Header bytes are run under different rules, because what is acceptable depends on the
 * caller: a decoder refuses forms that a lister or a BMP file reader takes. readPictureHeader
 * gives the picture's own size and depth or nothing, while the raw PNG and icon directory readers
 * report a status that says why reading stopped. Helpers here write the fields one by one, so a
 * case can break a single one.
 */
#include "platform/PictureHeader.h"
#include "IconBytes.h"
#include "platform/ByteReader.h"
#include "platform/ColorTable.h"
#include "platform/IcoDirectory.h"

#include <gtest/gtest.h>

namespace emblo {
namespace {

    using Bitmaps = PictureHeaderRules::Bitmaps;
    constexpr PictureHeaderRules kDecoder { .bitmaps = Bitmaps::Info, .maxSide = 2048 };
    constexpr PictureHeaderRules kLister { .bitmaps = Bitmaps::InfoOrCore, .flippedHeight = true };
    // In a BMP file the height field counts picture rows alone, whereas in an icon it also counts
    // the mask's, doubling it.
    constexpr PictureHeaderRules kBmpFile {
        .bitmaps = Bitmaps::InfoOrCore, .flippedHeight = true, .maskRows = false
    };

    // The defaults make an RGBA header at 8 bits a channel, giving 32 bits a pixel; length and
    // type are parameters so that cases can make them wrong. PNG stores numbers high byte first,
    // hence the shifts from 24 down to 0.
    QByteArray pngHead(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colorType = 6,
        uint32_t length = 13, const char* type = "IHDR")
    {
        QByteArray out("\x89PNG\r\n\x1a\n", 8);
        for (uint32_t v : { length })
            for (int shift = 24; shift >= 0; shift -= 8)
                out.append(char((v >> shift) & 0xFF));
        out.append(type, 4);
        for (uint32_t v : { width, height })
            for (int shift = 24; shift >= 0; shift -= 8)
                out.append(char((v >> shift) & 0xFF));
        out.append(char(depth));
        out.append(char(colorType));
        // Compression, filter and interlace, then a zeroed 4-byte CRC, so the cases expected to
        // read rely on the reader not checking the CRC.
        out.append(QByteArray(7, '\0'));
        return out;
    }

    // The 12-byte core header has 16-bit sides and no colours-used field. heightField goes in as
    // given, so an icon picture 32 high needs 64.
    QByteArray coreHeader(uint16_t width, uint16_t heightField, uint16_t bits)
    {
        QByteArray out;
        test::putU32(out, 12);
        test::putU16(out, width);
        test::putU16(out, heightField);
        test::putU16(out, 1);
        test::putU16(out, bits);
        return out;
    }

    // Only the height field varies over the same 16x16 pixels. With mask rows, 33 gives 33 / 2 =
    // 16, 1 gives 0 and so no header, and -32 gives 16; without them -32 gives 32.
    QByteArray withHeightField(int32_t field)
    {
        test::DibPicture p;
        p.width = 16;
        p.height = 16;
        p.heightField = field;
        p.pixels.assign(256, 0);
        return test::dibBytes(p);
    }

    // The picture's own size and depth, whatever rules take it; nullopt marked as -1.
    struct HeaderCase {
        const char* what;
        QByteArray bytes;
        PictureHeaderRules rules;
        int64_t width; // -1: no header
        int64_t height;
        int bits;
    };

    class PictureHeaderCases : public testing::TestWithParam<HeaderCase> { };

    TEST_P(PictureHeaderCases, GivesThePicturesOwnSizeOrNothing)
    {
        const HeaderCase& c = GetParam();
        const auto header = readPictureHeader(byteSpan(c.bytes), c.rules);
        if (c.width < 0) {
            EXPECT_FALSE(header) << c.what;
            return;
        }
        ASSERT_TRUE(header) << c.what;
        EXPECT_EQ(header->width, c.width) << c.what;
        EXPECT_EQ(header->height, c.height) << c.what;
        EXPECT_EQ(header->bitCount, c.bits) << c.what;
    }

    // Bit counts for PNG are depth times channels: grey with alpha is 8 x 2 = 16, while a palette
    // picture keeps its depth of 4. The cuts fall before a needed field: the PNG's height starts
    // at byte 20, and the colours-used field of an info header at byte 32, past the 30 bytes kept.
    INSTANTIATE_TEST_SUITE_P(Table, PictureHeaderCases,
        testing::Values(
            HeaderCase { "DIB, height field counts the mask", test::solidDib(24, 40), kDecoder, 24, 40, 24 },
            HeaderCase { "odd height field", withHeightField(33), kDecoder, 16, 16, 24 },
            HeaderCase { "non-square PNG", pngHead(76, 24), kDecoder, 76, 24, 32 },
            HeaderCase { "PNG palette", pngHead(16, 16, 4, 3), kDecoder, 16, 16, 4 },
            HeaderCase { "PNG grey and alpha", pngHead(16, 16, 8, 4), kDecoder, 16, 16, 16 },
            HeaderCase { "PNG of an unknown colour type", pngHead(16, 16, 8, 5), kLister, -1, 0, 0 },
            HeaderCase {
                "PNG whose first chunk is not IHDR", pngHead(16, 16, 8, 6, 13, "tEXt"), kLister, -1, 0, 0 },
            HeaderCase { "PNG whose IHDR length lies", pngHead(16, 16, 8, 6, 14), kLister, -1, 0, 0 },
            HeaderCase { "PNG beyond the decoder's limit", pngHead(4096, 16), kDecoder, -1, 0, 0 },
            HeaderCase { "PNG beyond the limit, listed", pngHead(4096, 16), kLister, 4096, 16, 32 },
            HeaderCase { "PNG cut inside IHDR", pngHead(16, 16).left(20), kLister, -1, 0, 0 },
            HeaderCase { "core header refused by the decoder", coreHeader(32, 64, 4), kDecoder, -1, 0, 0 },
            HeaderCase { "core header listed", coreHeader(32, 64, 4), kLister, 32, 32, 4 },
            HeaderCase { "top-down rows refused by the decoder", withHeightField(-32), kDecoder, -1, 0, 0 },
            HeaderCase { "top-down rows listed", withHeightField(-32), kLister, 16, 16, 24 },
            HeaderCase { "height field 1 leaves no row", withHeightField(1), kLister, -1, 0, 0 },
            HeaderCase {
                "a BMP file's height field has no mask rows", withHeightField(1), kBmpFile, 16, 1, 24 },
            HeaderCase { "a BMP file's top-down rows", withHeightField(-32), kBmpFile, 16, 32, 24 },
            HeaderCase { "a BMP file's core header", coreHeader(32, 64, 4), kBmpFile, 32, 64, 4 },
            HeaderCase {
                "cut before the colours-used field", test::solidDib(4, 4).left(30), kLister, -1, 0, 0 }),
        [](const auto& param) { return std::to_string(param.index); });

    TEST(PictureHeader, PngHeaderAsItStandsSaysWhatIsWrong)
    {
        using Status = PngHeader::Status;
        // Cut to 24 bytes, the PNG still has both sides but lacks the depth and colour type at
        // bytes 24 and 25. The wrong chunk length is reported as NotIhdr although the type is
        // right.
        const struct {
            QByteArray bytes;
            Status status;
        } cases[] = {
            { pngHead(0x80000000u, 0, 16, 4), Status::Read },
            { pngHead(16, 16).left(24), Status::CutShort },
            { pngHead(16, 16, 8, 6, 13, "tEXt"), Status::NotIhdr },
            { pngHead(16, 16, 8, 6, 14), Status::NotIhdr },
            { coreHeader(32, 64, 4), Status::NotPng },
        };
        for (const auto& c : cases)
            EXPECT_EQ(readPngHeader(byteSpan(c.bytes)).status, c.status) << c.bytes.toHex().toStdString();
        // Read raw: sizes no picture can have are the caller's to refuse.
        const PngHeader raw = readPngHeader(byteSpan(cases[0].bytes));
        EXPECT_EQ(raw.width, 0x80000000u);
        EXPECT_EQ(raw.height, 0u);
        EXPECT_EQ(raw.bitDepth, 16);
        EXPECT_EQ(raw.colorType, 4);
    }

    TEST(PictureHeader, ColourTableAsStoredAndAsTold)
    {
        test::DibPicture p;
        p.width = 2;
        p.height = 2;
        p.bitCount = 4;
        p.pixels.assign(4, 0);
        // A count of 0 stands for the full table, 2^4 = 16 colours. With 20, the stored count must
        // stay 20 so that the pixels after the table can be found, but 4-bit pixels can reach only
        // 16.
        const struct {
            uint32_t used;
            uint32_t stored;
            uint32_t told;
        } cases[] = { { 0, 16, 16 }, { 3, 3, 3 }, { 20, 20, 16 } };
        for (const auto& c : cases) {
            p.colorsUsed = c.used;
            const QByteArray bytes = test::dibBytes(p);
            const auto header = readPictureHeader(byteSpan(bytes));
            ASSERT_TRUE(header) << c.used;
            EXPECT_EQ(header->colorTableEntries(), c.stored) << c.used;
            EXPECT_EQ(header->paletteEntries(), c.told) << c.used;
        }
    }

    TEST(PictureHeader, RowsArePaddedToWholeWords)
    {
        // Rows round up to 32 bits: 33 pixels of 1 bit need two words, 8 bytes, and 3 pixels of 24
        // bits make 72 bits, rounded to 96, or 12 bytes.
        const struct {
            uint64_t width, bits, bytes;
        } cases[] = { { 1, 1, 4 }, { 32, 1, 4 }, { 33, 1, 8 }, { 3, 24, 12 }, { 5, 4, 4 }, { 9, 4, 8 },
            { 1, 32, 4 }, { 2048, 32, 8192 } };
        for (const auto& c : cases)
            EXPECT_EQ(dibRowBytes(c.width, c.bits), c.bytes) << c.width << "x" << c.bits;
    }

    TEST(ColorTable, NearestColourIsTheFirstOfEquals)
    {
        EXPECT_EQ(kVga16Colors[7], 0xC0C0C0u); // silver before grey
        // Red is the low byte here, so 0x0000F0 lies nearest to the bright red at index 9.
        EXPECT_EQ(nearestColorIndex(kVga16Colors, 0x0000F0), 9); // nearly red
        EXPECT_EQ(nearestColorIndex(kVga16Colors, 0xFF000000u | 0x808080), 8); // the high byte is ignored
        const quint32 twins[] = { 0x101010, 0x000000, 0x000000 };
        EXPECT_EQ(nearestColorIndex(twins, 0x000001), 1);
        // An empty table also gives 0, so a caller cannot tell it from a match on the first
        // colour.
        EXPECT_EQ(nearestColorIndex({}, 0x123456), 0);
        const auto fixed = fixed256Colors();
        EXPECT_EQ(fixed[16], 0x000000u);
        EXPECT_EQ(fixed[16 + 215], 0xFFFFFFu);
        EXPECT_EQ(fixed[255], 0xEEEEEEu); // the last of the greys between the cube's own
    }

    TEST(IcoDirectory, ReadsEntriesAndSaysWhereItStopped)
    {
        const QByteArray ico
            = test::icoFile({ { test::solidDib(2, 2), 2, 2 }, { test::solidDib(3, 3), 3, 3 } });
        const IcoDirectory whole = readIcoDirectory(byteSpan(ico));
        EXPECT_EQ(whole.status, IcoDirectory::Status::Read);
        ASSERT_EQ(whole.entries.size(), 2u);
        EXPECT_EQ(whole.entries[1].Info.Width, 3);
        const auto picture = icoPicture(byteSpan(ico), whole.entries[1]);
        ASSERT_TRUE(picture);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(picture->data()), qsizetype(picture->size())),
            test::solidDib(3, 3));

        // 32 bytes hold the header, the first entry and 10 of the second's 16 bytes; only the
        // whole entry is returned.
        const IcoDirectory cut = readIcoDirectory(byteSpan(ico.left(6 + 16 + 10)));
        EXPECT_EQ(cut.status, IcoDirectory::Status::EntriesCutShort);
        EXPECT_EQ(cut.entries.size(), 1u);
        EXPECT_FALSE(icoPicture(byteSpan(ico.left(6 + 32 + 4)), whole.entries[0]));
        EXPECT_EQ(readIcoDirectory(byteSpan(ico.left(5))).status, IcoDirectory::Status::HeaderCutShort);
    }

    // A cut-short file is told by offset: where the data ended and what was being read.
    TEST(IcoDirectory, ACutShortFileSaysWhereItEndedAndWhatWasRead)
    {
        const QByteArray ico
            = test::icoFile({ { test::solidDib(2, 2), 2, 2 }, { test::solidDib(3, 3), 3, 3 } });
        const IcoDirectory whole = readIcoDirectory(byteSpan(ico));
        const uint64_t second = whole.entries[1].ImageOffset;
        // The second entry starts at 6 + 16 = 22 and its size field 8 bytes on, at 30 (0x1e), so a
        // file of 32 (0x20) bytes stops in the middle of it. An empty text means nothing is
        // missing.
        const struct {
            const char* what;
            qsizetype size;
            QString where;
        } cases[] = {
            { "everything there", ico.size(), QString() },
            { "inside the second entry's size field", 6 + 16 + 10,
                QStringLiteral("unexpected end of data at offset 0x20 while reading [0x1e, 0x22)") },
            { "inside the second picture", qsizetype(second) + 3,
                QStringLiteral("unexpected end of data at offset 0x%1 while reading [0x%2, 0x%3)")
                    .arg(second + 3, 0, 16)
                    .arg(second, 0, 16)
                    .arg(second + whole.entries[1].Info.BytesInRes, 0, 16) },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const QByteArray bytes = ico.left(c.size);
            EXPECT_EQ(whereCutShort(readIcoDirectory(byteSpan(bytes)), uint64_t(bytes.size())), c.where);
        }
    }

    TEST(IcoDirectory, HeaderRulesAreTheCallersChoice)
    {
        // By default only reserved 0 with type 1 passes. Each option loosens one check, so type 2
        // stays refused even with both set.
        const struct {
            uint16_t reserved, type;
            IcoDirectoryRules rules;
            bool taken;
        } cases[] = { { 0, 1, {}, true }, { 0, 2, {}, false }, { 0, 0, {}, false },
            { 0, 0, { .typeZero = true }, true }, { 5, 1, {}, false },
            { 5, 1, { .anyReserved = true }, true },
            { 5, 2, { .anyReserved = true, .typeZero = true }, false } };
        for (const auto& c : cases) {
            const QByteArray ico = test::icoFile({}, c.reserved, c.type);
            const IcoDirectory directory = readIcoDirectory(byteSpan(ico), c.rules);
            EXPECT_EQ(directory.status == IcoDirectory::Status::Read, c.taken) << c.reserved << "/" << c.type;
        }
    }

} // namespace
} // namespace emblo
