/*
 * Checks the .icns code from the container up to the pictures. Writing and reading share one
 * layout: a magic and a total length, then members, each with a type, a length and data. The run
 * decoder unpacks the colour planes some members hold, and decodeIcnsPictures turns members into
 * PNG pictures. A broken container throws, whereas a member that cannot be decoded is only
 * reported, so the others still come through.
 */
#include "platform/IcnsFile.h"
#include "platform/ByteReader.h"
#include "platform/Exception.h"
#include "platform/IcnsPictures.h"
#include "platform/PngPicture.h"

#include <QImage>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    QByteArray bytesOf(std::initializer_list<int> values)
    {
        QByteArray bytes;
        for (int value : values)
            bytes.append(char(value));
        return bytes;
    }

    // 256 bytes of one value as two runs: 130 (0xFF) and 126 (0xFB).
    QByteArray plane16(int value)
    {
        // A control byte of 0x80 or more repeats the next byte (control - 125) times: 255 - 125 =
        // 130 and 251 - 125 = 126, together the 256 pixels of a 16x16 plane.
        return bytesOf({ 0xFF, value, 0xFB, value });
    }

    TEST(IcnsFile, TheWriterLaysOutTheMagicTheLengthsAndTheMembersBigEndian)
    {
        // Lengths count their own 8-byte headers: "ic07" takes 8 + 3 = 11, the empty "icp4" takes
        // 8, and the file 8 + 11 + 8 = 27.
        const QByteArray file = writeIcns({ { "ic07", "abc", 0 }, { "icp4", "", 0 } });
        const QByteArray expected = QByteArray("icns") + bytesOf({ 0, 0, 0, 27 }) + "ic07"
            + bytesOf({ 0, 0, 0, 11 }) + "abc" + "icp4" + bytesOf({ 0, 0, 0, 8 });
        EXPECT_EQ(file, expected);

        ByteReader reader(file);
        const std::vector<IcnsMember> members = readIcns(reader, "a.icns");
        ASSERT_EQ(members.size(), 2u);
        EXPECT_EQ(members[0].type, "ic07");
        EXPECT_EQ(members[0].data, "abc");
        EXPECT_EQ(members[0].offset, 8u);
        EXPECT_EQ(members[1].type, "icp4");
        EXPECT_TRUE(members[1].data.isEmpty());
        // The offset is that of the member's header, not of its data: 8 + 11 = 19.
        EXPECT_EQ(members[1].offset, 19u);
    }

    TEST(IcnsFile, BrokenStructureIsRefusedWithItsReason)
    {
        // A sound member of 9 bytes, 8 of header and 1 of data. Cases that include it therefore
        // fail for what surrounds it: a claim of 256 bytes where 8 + 9 = 17 exist, or 4 stray
        // bytes after it.
        const QByteArray member = QByteArray("ic07") + bytesOf({ 0, 0, 0, 9 }) + "x";
        const struct {
            const char* name;
            QByteArray bytes;
            const char* reason;
        } cases[] = {
            { "wrong magic", QByteArray("icnz") + bytesOf({ 0, 0, 0, 8 }), "no .icns file" },
            { "cut before its length", QByteArray("icns") + bytesOf({ 0, 0 }), "no .icns file" },
            { "claims more than it holds", QByteArray("icns") + bytesOf({ 0, 0, 1, 0 }) + member,
                "holds 17 bytes" },
            { "member shorter than its header",
                QByteArray("icns") + bytesOf({ 0, 0, 0, 16 }) + "ic07" + bytesOf({ 0, 0, 0, 4 }),
                "claims 4 bytes" },
            { "member past the file",
                QByteArray("icns") + bytesOf({ 0, 0, 0, 17 }) + "ic07" + bytesOf({ 0, 0, 0, 10 }) + "x",
                "claims 10 bytes" },
            { "a part of a header left", QByteArray("icns") + bytesOf({ 0, 0, 0, 21 }) + member + "ic08",
                "4 bytes that are no whole member" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ByteReader reader(c.bytes);
            try {
                readIcns(reader, "bad.icns");
                // Reached only if readIcns accepts the bytes; without it, a case that throws
                // nothing would pass unnoticed.
                ADD_FAILURE() << "no error";
            } catch (const Exception& error) {
                EXPECT_TRUE(error.message().startsWith("bad.icns")) << error.what();
                EXPECT_TRUE(error.message().contains(QLatin1String(c.reason))) << error.what();
            }
        }
    }

    TEST(IcnsFile, RunsDecodeLiteralsAndRepeatsAndRefuseWhatDoesNotFit)
    {
        // The arguments are the packed bytes, the place to start and the exact number of bytes
        // wanted. A control below 0x80 copies one more byte than its value, so 0x02 takes three;
        // 0x80 repeats 9 three times.
        EXPECT_EQ(unpackIcnsRuns(bytesOf({ 0x02, 1, 2, 3, 0x80, 9 }), 0, 6), bytesOf({ 1, 2, 3, 9, 9, 9 }));
        // Starts at 4 to step over the four leading zeros, which would otherwise be read as runs.
        EXPECT_EQ(unpackIcnsRuns(bytesOf({ 0, 0, 0, 0, 0x81, 7 }), 4, 4), bytesOf({ 7, 7, 7, 7 }));
        EXPECT_EQ(unpackIcnsRuns(bytesOf({ 0x02, 1, 2 }), 0, 3), std::nullopt); // literal cut short
        EXPECT_EQ(unpackIcnsRuns(bytesOf({ 0x85 }), 0, 8), std::nullopt); // repeat without its byte
        EXPECT_EQ(unpackIcnsRuns(bytesOf({ 0x85, 1 }), 0, 4), std::nullopt); // 8 bytes where 4 fit
        // The run gives 0x80 - 125 = 3 bytes where 5 are wanted. Too few is refused just as too
        // many is.
        EXPECT_EQ(unpackIcnsRuns(bytesOf({ 0x80, 1 }), 0, 5), std::nullopt); // ends before the count
    }

    TEST(IcnsFile, PicturesComeFromPngArgbAndMaskedRgbMembersAndTheRestAreSkippedWithAReason)
    {
        QImage png(128, 128, QImage::Format_ARGB32);
        // The format is not premultiplied, so these small colour values come through an alpha of
        // 200 unchanged.
        png.fill(qRgba(1, 2, 3, 200));
        // "is32" holds red, green and blue planes and takes its alpha from "s8mk", while "ic04"
        // carries an alpha plane first, after its "ARGB" mark. The offsets are made up and do not
        // follow from the data sizes; the one given for "ic08" comes back in its problem text.
        const std::vector<IcnsMember> members {
            { "TOC ", bytesOf({ 0, 0, 0, 0 }), 8 },
            { "is32", plane16(10) + plane16(20) + plane16(30), 16 },
            { "s8mk", QByteArray(256, char(0x40)), 40 },
            { "ic04", QByteArray("ARGB") + plane16(0x80) + plane16(40) + plane16(50) + plane16(60), 300 },
            { "ic07", PngBytes(png), 400 },
            { "ic08", QByteArray("\x00\x00\x00\x0CjP  \r\n", 10), 900 },
            { "ICN#", QByteArray(256, '\0'), 1000 },
            { "il32", plane16(1), 1300 },
        };
        const IcnsPictures decoded = decodeIcnsPictures(members, "set.icns");
        ASSERT_EQ(decoded.pictures.size(), 3u);
        // In the order of the members. The mask gives no picture of its own.
        const struct {
            const char* type;
            int pixels;
            QRgb colour;
        } expected[] = { { "is32", 16, qRgba(10, 20, 30, 0x40) }, { "ic04", 16, qRgba(40, 50, 60, 0x80) },
            { "ic07", 128, qRgba(1, 2, 3, 200) } };
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(expected[i].type);
            EXPECT_EQ(decoded.pictures[i].type, expected[i].type);
            EXPECT_EQ(decoded.pictures[i].pixels, expected[i].pixels);
            const QImage picture = DecodePngPicture(decoded.pictures[i].png, "member");
            ASSERT_EQ(picture.width(), expected[i].pixels);
            // One pixel inside and the last one, so a plane that ended early would show.
            EXPECT_EQ(picture.pixel(3, 5), expected[i].colour);
            EXPECT_EQ(picture.pixel(expected[i].pixels - 1, expected[i].pixels - 1), expected[i].colour);
        }
        // "TOC " and "s8mk" are passed over without a problem. "il32" is reported because its
        // single plane unpacks to 256 bytes, far short of three planes of 32 x 32 = 1024.
        ASSERT_EQ(decoded.problems.size(), 3);
        EXPECT_TRUE(decoded.problems[0].contains("'ic08' at offset 900"))
            << decoded.problems[0].toStdString();
        EXPECT_TRUE(decoded.problems[0].contains("JPEG 2000"));
        EXPECT_TRUE(decoded.problems[1].contains("'ICN#'"));
        EXPECT_TRUE(decoded.problems[2].contains("'il32'"));
        EXPECT_TRUE(decoded.problems[2].contains("32x32"));
    }

} // namespace
} // namespace emblo
