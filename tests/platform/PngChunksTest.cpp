#include "platform/PngChunks.h"
#include "TestSupport.h"
#include "platform/IconHandle.h"
#include "platform/PictureHeader.h"
#include "platform/PngPicture.h"

#include <QByteArray>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    // A chunk whose length field may lie; its checksum is not looked at by the walk.
    QByteArray chunk(const char* type, const QByteArray& body, qint64 claimed = -1)
    {
        QByteArray out(4, '\0');
        qToBigEndian(quint32(claimed < 0 ? body.size() : claimed), out.data());
        return out + QByteArray(type, 4) + body + QByteArray(4, '\x5A');
    }

    const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
    const QByteArray kHeader = chunk("IHDR", QByteArray(13, '\x01'));
    const QByteArray kEnd = chunk("IEND", {});

    bool fits(const QByteArray& bytes)
    {
        return pngChunksFit(
            std::span(reinterpret_cast<const std::byte*>(bytes.constData()), size_t(bytes.size())));
    }

    struct Case {
        const char* what;
        QByteArray bytes;
        bool fits;
    };

    TEST(PngChunks, EveryChunkMustLieWithinTheBytesUpToIend)
    {
        const QByteArray text = chunk("tEXt", "Comment\0hi");
        const Case cases[] = {
            { "whole", kSignature + kHeader + text + kEnd, true },
            { "bytes after the end are ignored", kSignature + kHeader + kEnd + "junk", true },
            { "empty chunks", kSignature + kHeader + chunk("IDAT", {}) + kEnd, true },
            { "text claiming 2 GiB", kSignature + kHeader + chunk("tEXt", "Comment", 0x7FFFFFFF) + kEnd,
                false },
            { "zTXt claiming 2 GiB", kSignature + kHeader + chunk("zTXt", "c", 0x7FFFFFFF) + kEnd, false },
            { "length beyond 2^31", kSignature + kHeader + chunk("iTXt", "c", 0xFFFFFFFF) + kEnd, false },
            { "one byte too long", kSignature + kHeader + chunk("tEXt", "abc", 3 + 4 + 12 + 1) + kEnd,
                false },
            // The length covers the rest exactly, IEND included: no IEND is left to find.
            { "swallows the end", kSignature + kHeader + chunk("tEXt", "abc", 3 + 12) + kEnd, false },
            { "no end", kSignature + kHeader + text, false },
            { "checksum of the end missing", kSignature + kHeader + kEnd.chopped(1), false },
            { "cut inside a chunk header", kSignature + kHeader + kEnd.left(6), false },
            { "signature only", kSignature, false },
            { "shorter than the signature", kSignature.left(5), false },
        };
        for (const Case& c : cases)
            EXPECT_EQ(fits(c.bytes), c.fits) << c.what;
    }

    std::span<const std::byte> spanOf(const QByteArray& bytes)
    {
        return std::span(reinterpret_cast<const std::byte*>(bytes.constData()), size_t(bytes.size()));
    }

    // A real 16x16 RGBA picture with the chunk put in just before IEND.
    QByteArray pictureWith(const QByteArray& extra)
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(qRgba(10, 200, 30, 255));
        const QByteArray png = test::pngBytes(image);
        return png.left(png.size() - kEnd.size()) + extra
            + png.right(kEnd.size()); // its own IEND, checksum and all
    }

    // zlib data of many zeros: a few kilobytes that inflate to the size given.
    QByteArray zlibOfZeros(qsizetype size)
    {
        return qCompress(QByteArray(size, '\0'), 9).mid(4); // without Qt's length prefix
    }

    TEST(PngChunks, OnlyThePicturesChunksAreTaken)
    {
        const QByteArray bomb = chunk("zTXt", QByteArray("Comment\0\0", 9) + zlibOfZeros(8 << 20));
        const QByteArray iTxt = chunk("iTXt", QByteArray("Comment\0\1\0\0\0", 12) + zlibOfZeros(8 << 20));
        const QByteArray png
            = pictureWith(bomb + iTxt + chunk("tEXt", "Title\0x") + chunk("iCCP", "p\0\0xx"));
        const PngParts parts = pngParts(spanOf(png));
        ASSERT_EQ(parts.status, PngParts::Status::Ready);
        EXPECT_EQ(parts.imageData.size(), pngParts(spanOf(pictureWith({}))).imageData.size());
        EXPECT_TRUE(parts.palette.empty());
        EXPECT_TRUE(parts.transparency.empty());

        EXPECT_FALSE(IconHandle::decode(png).isNull());
        EXPECT_EQ(DecodePngPicture(png, QStringLiteral("bomb.png")).pixel(3, 3), qRgba(10, 200, 30, 255));
    }

    TEST(PngChunks, ImageDataBeyondWhatThePictureCanTakeIsRefused)
    {
        // 16x16 RGBA rows take 16 x (1 + 64) bytes; a megabyte of image data after them is no picture's.
        const QByteArray png = pictureWith(chunk("IDAT", QByteArray(1 << 20, '\0')));
        EXPECT_EQ(pngParts(spanOf(png)).status, PngParts::Status::TooMuchImageData);
        EXPECT_TRUE(IconHandle::decode(png).isNull());
        test::expectError([&] { (void)DecodePngPicture(png, QStringLiteral("big.png")); },
            QStringLiteral("big.png is damaged: it holds more image data than its 16x16 pixels can take."));
    }

    TEST(PngChunks, TheRowsThatTheHeaderPromises)
    {
        struct RowsCase {
            const char* what;
            uint32_t width, height;
            uint8_t depth, colorType;
            bool interlaced;
            uint64_t bytes;
        };
        const RowsCase cases[] = {
            { "RGBA", 16, 16, 8, 6, false, 16 * (1 + 64) },
            { "1-bit palette, rows round up", 9, 2, 1, 3, false, 2 * (1 + 2) },
            { "grey 3x1", 3, 1, 8, 0, false, 1 + 3 },
            // Adam7 on 8x8 RGB: passes of 1x1, 1x1, 2x1, 2x2, 4x2, 4x4 and 8x4 pixels.
            { "interlaced RGB 8x8", 8, 8, 8, 2, true,
                (1 + 3) + (1 + 3) + (1 + 6) + 2 * (1 + 6) + 2 * (1 + 12) + 4 * (1 + 12) + 4 * (1 + 24) },
            // Columns the first passes skip entirely give those passes no rows at all.
            { "interlaced 1x1", 1, 1, 8, 0, true, 1 + 1 },
            { "an unknown colour type", 4, 4, 8, 5, false, 0 },
        };
        for (const RowsCase& c : cases) {
            PngHeader header;
            header.width = c.width;
            header.height = c.height;
            header.bitDepth = c.depth;
            header.colorType = c.colorType;
            header.interlaced = c.interlaced;
            EXPECT_EQ(header.rawImageBytes(), c.bytes) << c.what;
        }
    }

} // namespace
} // namespace emblo
