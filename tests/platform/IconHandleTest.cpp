/*
 * Checks decoding and drawing of icon pictures whose bytes are built in memory: hand-written
 * tables give the expected pixels, mask and blend flag, and Qt's reader serves as a second
 * opinion. Bitmap input goes from a DibPicture through dibBytes into IconHandle::decode, while PNG
 * input starts as a QImage. Results are flattened into plain lists, top line first, so one
 * comparison covers a whole picture. Drawing tests paint over a filled target, because the outcome
 * depends on what was there before. Input that cannot be decoded must give a null handle, which
 * draws nothing.
 */
#include "platform/IconHandle.h"
#include "IconBytes.h"
#include "TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>
#include <limits>

namespace emblo {
namespace {

    using test::dibBytes;
    using test::DibPicture;
    using test::pngBytes;

    // Pixels are compared as whole 32-bit values, alpha included, so these carry 0xFF in the top
    // byte, which is also what an RGB32 target reports for its pixels.
    constexpr QRgb K = 0xFF000000, W = 0xFFFFFFFF, R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;

    // Gives the full sixteen entries because the 4-bit case writes 0 as its colours-used field,
    // which stands for a complete table of 2^4 colours. With fewer entries the pixel rows would
    // begin earlier than the reader expects.
    std::vector<QRgb> grayPalette16()
    {
        std::vector<QRgb> p { K, R, G, B };
        // The grays run from 64 at index 4 to 240 at index 15 and all differ, so an index read
        // wrongly shows up as a wrong colour.
        for (int i = 4; i < 16; ++i)
            p.push_back(qRgb(i * 16, i * 16, i * 16));
        return p;
    }

    // The picture is the input; the fields after it are what decoding must yield. The expected
    // mask needs one entry per pixel even where the picture's own mask is empty, as in the 24-bit
    // case.
    struct DepthCase {
        const char* name;
        DibPicture picture;
        std::vector<QRgb> colors; // top line first
        std::vector<int> mask;
        // Depth alone does not settle this: of the two 32-bit cases, the one whose alpha bytes are
        // all 0 expects false.
        bool alphaBlended;
    };

    // The cases pin down how pixels are packed. At 4 bits the indexes 1, 2, 3 become the bytes
    // 0x12 0x30, high half first. At 1 bit the ninth pixel is the top bit of the second byte, and
    // the row is padded to 4 bytes.
    std::vector<DepthCase> depthCases()
    {
        return {
            // 9 wide, so pixels and mask bits cross a byte boundary.
            { "1 bit",
                { 9, 2, 1, { K, W }, 0, { 1, 0, 0, 0, 0, 0, 0, 0, 1, /**/ 0, 1, 0, 0, 0, 0, 0, 0, 0 },
                    { 0, 0, 0, 0, 0, 0, 0, 0, 1, /**/ 1, 0, 0, 0, 0, 0, 0, 0, 0 } },
                { W, K, K, K, K, K, K, K, W, /**/ K, W, K, K, K, K, K, K, K },
                { 0, 0, 0, 0, 0, 0, 0, 0, 1, /**/ 1, 0, 0, 0, 0, 0, 0, 0, 0 }, false },
            { "4 bit", { 3, 2, 4, grayPalette16(), 0, { 1, 2, 3, /**/ 3, 0, 15 }, { 0, 1, 0, /**/ 0, 0, 1 } },
                { R, G, B, /**/ B, K, qRgb(240, 240, 240) }, { 0, 1, 0, /**/ 0, 0, 1 }, false },
            // Only three colours in the table: the rows begin right after them.
            { "8 bit, 3 colours used", { 2, 2, 8, { R, G, B }, 3, { 2, 1, /**/ 0, 0 }, { 1, 0, /**/ 0, 1 } },
                { B, G, /**/ R, R }, { 1, 0, /**/ 0, 1 }, false },
            { "24 bit", { 2, 2, 24, {}, 0, { R, 0xFF123456, /**/ B, W }, {} }, { R, 0xFF123456, /**/ B, W },
                { 0, 0, /**/ 0, 0 }, false },
            { "32 bit with alpha",
                { 2, 2, 32, {}, 0, { 0xFFFF0000, 0x80FF0000, /**/ 0x00000000, 0x0A00FF00 },
                    { 0, 0, /**/ 1, 0 } },
                { 0xFFFF0000, 0x80FF0000, /**/ 0x00000000, 0x0A00FF00 }, { 0, 0, /**/ 1, 0 }, true },
            // All alpha bytes 0: an old picture drawn through its mask.
            { "32 bit without alpha", { 2, 1, 32, {}, 0, { 0x00FF0000, 0x000000FF }, { 1, 0 } }, { R, B },
                { 1, 0 }, false },
        };
    }

    // QImage::pixel gives ARGB whatever the image's format, so decoded pictures and RGB32 targets
    // can be compared with the same kind of list.
    std::vector<QRgb> pixelsOf(const QImage& image)
    {
        std::vector<QRgb> out;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                out.push_back(image.pixel(x, y));
        return out;
    }

    // Walks the pixels in the same order as pixelsOf, so entry i of both lists belongs to the same
    // pixel.
    std::vector<int> maskOf(const IconHandle& h)
    {
        std::vector<int> out;
        for (int y = 0; y < h.height(); ++y)
            for (int x = 0; x < h.width(); ++x)
                out.push_back(h.masked(x, y) ? 1 : 0);
        return out;
    }

    // Width, height and bit count stay 0 in the directory entry, so the real values stand only in
    // the picture's own header. The picture begins at byte 22, after 6 bytes of file header and
    // one 16-byte entry.
    QByteArray asIco(const QByteArray& picture)
    {
        return test::icoFile({ test::IcoEntry { picture } });
    }

    TEST(IconHandle, DecodesEveryDepthWithItsMask)
    {
        for (const DepthCase& c : depthCases()) {
            SCOPED_TRACE(c.name);
            const IconHandle h = IconHandle::decode(dibBytes(c.picture));
            ASSERT_FALSE(h.isNull());
            EXPECT_EQ(h.width(), c.picture.width);
            EXPECT_EQ(h.height(), c.picture.height);
            // Depths without alpha must come out opaque: the old 32-bit picture stores 0x00FF0000
            // and is expected as 0xFFFF0000.
            EXPECT_EQ(pixelsOf(h.colors()), c.colors);
            EXPECT_EQ(maskOf(h), c.mask);
            EXPECT_EQ(h.alphaBlended(), c.alphaBlended);
        }
    }

    // Qt's own ICO reader is an independent decoder of the same bytes.
    TEST(IconHandle, AgreesWithQtsIcoReader)
    {
        for (const DepthCase& c : depthCases()) {
            SCOPED_TRACE(c.name);
            // Qt takes the all-zero alpha of an old 32-bit picture at its word and shows
            // nothing; the desktop falls back to the mask, and so do we.
            if (c.picture.bitCount == 32 && !c.alphaBlended)
                continue;
            const QByteArray bytes = dibBytes(c.picture);
            // ARGB32 is not premultiplied, so half-transparent colours can be compared directly.
            // If Qt fails to read the file, the conversion passes the null image on and the next
            // check stops the test.
            const QImage qt = QImage::fromData(asIco(bytes), "ICO").convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(qt.isNull());
            const QImage ours = IconHandle::decode(bytes).toImage();
            // This has to stop the test on a mismatch, because the loops below use Qt's size to
            // index both images.
            ASSERT_EQ(ours.size(), qt.size());
            for (int y = 0; y < qt.height(); ++y)
                for (int x = 0; x < qt.width(); ++x) {
                    const QRgb a = ours.pixel(x, y), b = qt.pixel(x, y);
                    // Both sides must be transparent to be skipped. A pixel that is transparent in
                    // just one of them still reaches the comparison and fails it.
                    if (qAlpha(a) == 0 && qAlpha(b) == 0)
                        continue; // fully transparent: the colour does not matter
                    EXPECT_EQ(a, b) << x << "," << y;
                }
        }
    }

    // A PNG has no mask of its own, so the mask comes from alpha: 0 gives a masked pixel, while
    // 0x40 is merely faint and stays unmasked.
    TEST(IconHandle, DecodesPngWithAlphaAndDerivedMask)
    {
        // A new QImage holds undefined pixels, so all three are set before encoding.
        QImage source(3, 1, QImage::Format_ARGB32);
        source.setPixel(0, 0, 0xFFFF0000);
        source.setPixel(1, 0, 0x00000000);
        source.setPixel(2, 0, 0x4000FF00);
        const QByteArray png = pngBytes(source);
        ASSERT_FALSE(png.isEmpty());

        const IconHandle h = IconHandle::decode(png);
        ASSERT_FALSE(h.isNull());
        EXPECT_TRUE(h.alphaBlended());
        EXPECT_EQ(pixelsOf(h.colors()), (std::vector<QRgb> { 0xFFFF0000, 0x00000000, 0x4000FF00 }));
        EXPECT_EQ(maskOf(h), (std::vector<int> { 0, 1, 0 }));

        // Past the first byte of a mask row, and on the next row.
        QImage wide(11, 2, QImage::Format_ARGB32);
        wide.fill(0xFF102030);
        for (const QPoint clear : { QPoint(0, 0), QPoint(7, 0), QPoint(8, 0), QPoint(10, 0), QPoint(9, 1) })
            wide.setPixel(clear, 0x00000000);
        // The points at x = 7 and x = 8 lie on either side of a byte boundary in the mask row. The
        // point (9, 1) becomes entry 11 + 9 = 20 of the list.
        EXPECT_EQ(maskOf(IconHandle::decode(pngBytes(wide))),
            (std::vector<int> { 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0 }));

        // A PNG claiming a size beyond the limit is refused from its header alone.
        QByteArray huge = png;
        // The signature takes 8 bytes and the first chunk's length and type 8 more, which puts the
        // width at 16. Setting its top byte turns 3 into 0x7F000003, over two thousand million
        // pixels.
        huge[16] = char(0x7F); // width, big-endian, at 16
        EXPECT_TRUE(IconHandle::decode(huge).isNull());
    }

    // The mask keeps or clears the target and the colour is then XORed in. Masked black leaves
    // 0x123456 alone, masked white inverts it to 0xEDCBA9, and an unmasked pixel is cleared first,
    // so its own colour appears.
    TEST(IconHandle, DrawsThroughMaskThenColor)
    {
        // top:    masked black, masked white
        // bottom: opaque red,   opaque black
        const IconHandle h
            = IconHandle::decode(dibBytes({ 2, 2, 24, {}, 0, { K, W, R, K }, { 1, 1, 0, 0 } }));
        QImage target(2, 2, QImage::Format_RGB32);
        target.fill(0xFF123456);
        h.draw(target, 0, 0);
        EXPECT_EQ(pixelsOf(target), (std::vector<QRgb> { 0xFF123456, 0xFFEDCBA9, R, K }));
    }

    // Alpha decides here, not the mask: the third pixel is unmasked but has alpha 0, so the white
    // stays. For the second, alpha 128 leaves 127/255 of the white, giving 127 in green and blue
    // while red stays 255.
    TEST(IconHandle, AlphaPicturesBlendOverWhatIsUnder)
    {
        const IconHandle h = IconHandle::decode(
            dibBytes({ 3, 1, 32, {}, 0, { 0xFFFF0000, 0x80FF0000, 0x0000FF00 }, { 0, 0, 0 } }));
        QImage target(3, 1, QImage::Format_RGB32);
        target.fill(W);
        h.draw(target, 0, 0);
        EXPECT_EQ(pixelsOf(target), (std::vector<QRgb> { R, qRgb(255, 127, 127), W }));
    }

    TEST(IconHandle, DrawingClipsAndScales)
    {
        const IconHandle h = IconHandle::decode(dibBytes({ 2, 1, 24, {}, 0, { R, G }, {} }));
        QImage target(4, 2, QImage::Format_RGB32);
        target.fill(W);
        // Each source pixel fills a 2 x 2 block with no mixing at the border, so both target rows
        // read R, R, G, G.
        h.draw(target, 0, 0, 4, 2); // enlarged: blocks
        EXPECT_EQ(pixelsOf(target), (std::vector<QRgb> { R, R, G, G, R, R, G, G }));

        target.fill(W);
        h.draw(target, -1, 1); // only G lands, at (0, 1)
        h.draw(target, 3, -1); // above the target: nothing
        // At this position x plus the width of 2 is one more than an int can hold, so clipping
        // that adds them as int would overflow. The minimum below tests the other end, where
        // negating x would overflow.
        const int far = std::numeric_limits<int>::max() - 1;
        h.draw(target, far, far);
        h.draw(target, std::numeric_limits<int>::min(), 0);
        EXPECT_EQ(pixelsOf(target), (std::vector<QRgb> { W, W, W, W, G, W, W, W }));
    }

    TEST(IconHandle, BadBytesGiveANullHandle)
    {
        // The bytes come to 68: 40 of header, 12 of palette, then two colour rows and two mask
        // rows of 4 bytes each. The loop below tries lengths 0 to 67, so even a picture lacking
        // one byte of its mask is refused.
        const QByteArray good = dibBytes({ 2, 2, 8, { R, G, B }, 3, { 2, 1, 0, 0 }, {} });
        ASSERT_FALSE(IconHandle::decode(good).isNull());
        // Every cut-short copy fails cleanly; under ASan this also proves nothing is read past the end.
        for (int n = 0; n < good.size(); ++n)
            EXPECT_TRUE(IconHandle::decode(good.left(n)).isNull()) << n << " bytes";

        // Overwrites four bytes, lowest first, in a fresh copy, so each case spoils one header
        // field and the rest stays valid.
        auto patched = [&](int at, uint32_t value) {
            QByteArray b = good;
            for (int i = 0; i < 4; ++i)
                b[at + i] = char((value >> (8 * i)) & 0xFF);
            return b;
        };
        struct Case {
            const char* what;
            int at;
            uint32_t value;
        };
        // The height field counts colour and mask rows together, so 1 halves to 0. A width of 2000
        // needs 4000 colour bytes where 68 exist in all. The two largest values would wrap in
        // 32-bit sums: 0xFFFFFFF0 plus the 28 bytes after the header gives 12.
        for (const Case& c : { Case { "header size beyond the bytes", 0, 0xFFFFFFF0u },
                 Case { "header size too small", 0, 12 }, Case { "huge width", 4, 100000 },
                 Case { "width that fits the limit but not the bytes", 4, 2000 },
                 Case { "negative width", 4, uint32_t(-2) }, Case { "zero height", 8, 1 },
                 Case { "huge colours used", 32, 0xFFFFFFFFu }, Case { "compressed", 16, 1 } })
            EXPECT_TRUE(IconHandle::decode(patched(c.at, c.value)).isNull()) << c.what;
        QByteArray depth16 = good;
        // The bit count is two bytes at 14, and its high byte is already 0.
        depth16[14] = 16;
        EXPECT_TRUE(IconHandle::decode(depth16).isNull());
    }

    // A default-constructed handle can be used without a check: drawing leaves the target alone
    // and the image made from it is null.
    TEST(IconHandle, NullHandleDrawsNothing)
    {
        const IconHandle h;
        QImage target(1, 1, QImage::Format_RGB32);
        target.fill(W);
        h.draw(target, 0, 0);
        EXPECT_EQ(target.pixel(0, 0), W);
        EXPECT_TRUE(h.toImage().isNull());
    }

} // namespace
} // namespace emblo
