/*
 * Builds PNG files from nothing, decodes them with decodePng and compares the result with what
 * QImageReader makes of the same bytes. A Picture describes the file, imageRows fills it with
 * random samples and filters them, zlibOf compresses the rows, and pngOf wraps them in chunks in
 * the order PNG asks for. decodesAsQtDoes then judges the finished bytes, so the expected pixels
 * need not be written down anywhere. The random generators have fixed seeds, which gives the same
 * pictures on every run. The last two tests also take in PNGs found in the fixture files and
 * chunks of unknown types.
 */
#include "platform/PngDecoder.h"
#include "TestSupport.h"
#include "platform/IconHandle.h"
#include "platform/PngPicture.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtEndian>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

// Our decoder is held to Qt's reader (libpng underneath) on pictures of every kind this
// test writes itself: each colour type and depth, Adam7, transparency, every filter,
// and damaged ones.

namespace emblo {
namespace {

    // The CRC-32 that ends every PNG chunk, worked out a byte at a time from a table. For the four
    // bytes "IEND" alone, an end chunk with no body, it gives 0xAE426082.
    uint32_t crc32Of(const QByteArray& bytes)
    {
        // Built on the first call and kept. Entry n is the remainder left after shifting the eight
        // bits of n through the polynomial, lowest bit first.
        static const auto table = [] {
            std::array<uint32_t, 256> t {};
            for (uint32_t n = 0; n < 256; ++n) {
                uint32_t c = n;
                for (int k = 0; k < 8; ++k)
                    c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[n] = c;
            }
            return t;
        }();
        // The register starts with all bits set and is inverted at the end. Both are part of PNG's
        // definition, and a reader would find a mismatch without either.
        uint32_t c = 0xFFFFFFFFu;
        // The cast to uint8_t matters where char is signed: a byte such as 0x89 would otherwise be
        // sign-extended before the XOR.
        for (const char b : bytes)
            c = table[(c ^ uint8_t(b)) & 0xFF] ^ (c >> 8);
        return c ^ 0xFFFFFFFFu;
    }

    QByteArray be32(uint32_t v)
    {
        QByteArray out(4, '\0');
        qToBigEndian(v, out.data());
        return out;
    }

    // The length counts the body only, while the checksum covers the type and the body. The type
    // must have four characters, as exactly four bytes are read from it.
    QByteArray chunk(const char* type, const QByteArray& body)
    {
        const QByteArray typed = QByteArray(type, 4) + body;
        return be32(uint32_t(body.size())) + typed + be32(crc32Of(typed));
    }

    // The tests fill this by position, and the colour type comes before the depth, the reverse of
    // their order in IHDR: { 9, 7, 2, 4 } is a 9x7 RGB picture of 4 bits. An empty palette or
    // transparency means that pngOf leaves the chunk out.
    struct Picture {
        int width = 1;
        int height = 1;
        uint8_t colorType = 6;
        uint8_t depth = 8;
        bool interlaced = false;
        QByteArray palette; // PLTE body
        QByteArray transparency; // tRNS body
    };

    int channelsOf(uint8_t colorType)
    {
        // Grey (0) and palette (3) pictures both fall through to one sample per pixel.
        return colorType == 6 ? 4 : colorType == 2 ? 3 : colorType == 4 ? 2 : 1;
    }

    // PNG's filters, applied as an encoder does; `prior` is the raw row above.
    QByteArray filtered(uint8_t type, const QByteArray& row, const QByteArray& prior, int pixelBytes)
    {
        // The filter type goes in front of the row as a byte of its own, so the result is one byte
        // longer than the row.
        QByteArray out(1, char(type));
        for (qsizetype i = 0; i < row.size(); ++i) {
            // a is the byte one pixel to the left, b the one above and c the one above a. Left of
            // the first pixel they count as 0. All are raw bytes, not filtered ones, because a
            // decoder has the restored bytes at hand when it undoes the filter.
            const int a = i >= pixelBytes ? uint8_t(row[i - pixelBytes]) : 0;
            const int b = uint8_t(prior[i]);
            const int c = i >= pixelBytes ? uint8_t(prior[i - pixelBytes]) : 0;
            int predicted = 0;
            if (type == 1)
                predicted = a;
            else if (type == 2)
                predicted = b;
            else if (type == 3)
                predicted = (a + b) / 2;
            else if (type == 4) {
                // Paeth: the neighbour closest to a + b - c wins, and ties go to a, then b. With a
                // = 10, b = 20 and c = 15, p is 15 and the distances are 5, 5 and 0, so c is
                // predicted.
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            // The difference wraps modulo 256: a byte 3 predicted as 5 is stored as 0xFE, and
            // adding 5 again gives 3.
            out += char(uint8_t(row[i]) - predicted);
        }
        return out;
    }

    // The filtered rows of every pass, with random samples; each row a different filter.
    QByteArray imageRows(
        const Picture& p, QRandomGenerator& random, const std::function<void(QByteArray&, int)>& touch)
    {
        struct Pass {
            int x0, y0, dx, dy;
        };
        // Adam7's seven passes as first column, first row and the steps between columns and rows.
        // A picture without interlacing is one pass that takes every pixel.
        const std::vector<Pass> passes = p.interlaced ? std::vector<Pass> { { 0, 0, 8, 8 }, { 4, 0, 8, 8 },
            { 0, 4, 4, 8 }, { 2, 0, 4, 4 }, { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 } }
                                                      : std::vector<Pass> { { 0, 0, 1, 1 } };
        const int bitsPerPixel = channelsOf(p.colorType) * p.depth;
        // Filters look back by whole bytes, and by one byte at least: 1-bit grey gives 1 / 8 = 0,
        // raised to 1, while 16-bit RGB gives 48 / 8 = 6.
        const int pixelBytes = std::max(1, bitsPerPixel / 8);
        QByteArray rows;
        int rowNumber = 0;
        for (const Pass& pass : passes) {
            // Rounds up, so a partly filled last step still counts: for width 5, the pass that
            // starts at column 4 with step 8 has (5 - 4 + 7) / 8 = 1 column. A pass that starts
            // beyond the edge has none.
            const int columns = p.width > pass.x0 ? (p.width - pass.x0 + pass.dx - 1) / pass.dx : 0;
            const int count = p.height > pass.y0 ? (p.height - pass.y0 + pass.dy - 1) / pass.dy : 0;
            // A pass without columns has no rows in the file, not even filter bytes. In a 1x1
            // picture the second pass has no column but a row count of 1, and would otherwise add
            // a stray byte that shifts everything after it.
            if (columns == 0)
                continue;
            // Rows are padded to a whole byte: 17 pixels of 1 bit take 3 bytes. The 7 bits left
            // over get random values like the rest.
            const int rowBytes = (columns * bitsPerPixel + 7) / 8;
            // Starts at zero again for each pass, since the first row of a pass has no row above
            // it. rowNumber runs on instead, so the filter types keep rotating through short
            // passes.
            QByteArray prior(rowBytes, '\0');
            for (int r = 0; r < count; ++r, ++rowNumber) {
                QByteArray row(rowBytes, '\0');
                for (char& b : row)
                    b = char(random.bounded(256));
                // Must come before the filtering: the row is stored as prior afterwards, and both
                // steps have to see the samples as touch left them.
                touch(row, rowNumber);
                rows += filtered(uint8_t(rowNumber % 5), row, prior, pixelBytes);
                prior = row;
            }
        }
        return rows;
    }

    QByteArray header(const Picture& p)
    {
        // The 13 bytes of IHDR: width, height, depth, colour type, two zeros for the compression
        // and filter methods, and the interlace flag.
        QByteArray ihdr = be32(uint32_t(p.width)) + be32(uint32_t(p.height));
        ihdr += char(p.depth);
        ihdr += char(p.colorType);
        ihdr += QByteArray(2, '\0');
        ihdr += char(p.interlaced ? 1 : 0);
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr);
    }

    QByteArray zlibOf(const QByteArray& raw)
    {
        return qCompress(raw, 6).mid(4); // without Qt's length prefix
    }

    // The bytes in before go right after IHDR, ahead of PLTE, which is where colour space chunks
    // belong. PLTE must precede tRNS, and both must precede the image data. Empty imageData still
    // writes an IDAT, with a length of 0.
    QByteArray pngOf(const Picture& p, const QByteArray& imageData, const QByteArray& before = {})
    {
        QByteArray png = header(p) + before;
        if (!p.palette.isEmpty())
            png += chunk("PLTE", p.palette);
        if (!p.transparency.isEmpty())
            png += chunk("tRNS", p.transparency);
        return png + chunk("IDAT", imageData) + chunk("IEND", {});
    }

    // Only a view: the byte array must outlive whatever reads through the span.
    std::span<const std::byte> spanOf(const QByteArray& bytes)
    {
        return std::span(reinterpret_cast<const std::byte*>(bytes.constData()), size_t(bytes.size()));
    }

    QImage decodedByQt(const QByteArray& png)
    {
        QBuffer buffer;
        buffer.setData(png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        // One common format lets pixels of every colour type and depth be compared as 8-bit ARGB.
        // A failed read gives a null image, which stays null through the conversion.
        return reader.read().convertToFormat(QImage::Format_ARGB32);
    }

    // Ours and Qt's alike: both null, or the same size, colour space and every pixel's
    // ARGB (colour under alpha 0 too: hashes read it).
    ::testing::AssertionResult decodesAsQtDoes(const QByteArray& png)
    {
        const QImage ours = decodePng(pngParts(spanOf(png)));
        const QImage qt = decodedByQt(png);
        // Comes first, so that a refusal by one side is reported as such. If both refuse, the
        // sizes are equal and empty, the loops do not run, and the result is success.
        if (ours.isNull() != qt.isNull())
            return ::testing::AssertionFailure()
                << (ours.isNull() ? "only Qt decodes it" : "only we decode it");
        if (ours.size() != qt.size())
            return ::testing::AssertionFailure() << "sizes differ";
        // The colour space changes no pixel but goes into the PNG files written of it.
        if (ours.colorSpace() != qt.colorSpace())
            return ::testing::AssertionFailure() << "colour spaces differ";
        for (int y = 0; y < qt.height(); ++y)
            for (int x = 0; x < qt.width(); ++x)
                if (ours.pixel(x, y) != qt.pixel(x, y))
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": ours " << std::hex
                                                         << ours.pixel(x, y) << ", Qt's " << qt.pixel(x, y);
        return ::testing::AssertionSuccess();
    }

    // Qt's reader garbles the pixels of 16-bit RGB that match the key: ours are those
    // of the same picture without tRNS as Qt reads it, transparent where they match.
    ::testing::AssertionResult keyedAsUnkeyed(const QByteArray& keyed, const QByteArray& unkeyed, QRgb key)
    {
        const QImage ours = decodePng(pngParts(spanOf(keyed)));
        const QImage qt = decodedByQt(unkeyed);
        if (ours.isNull() || ours.size() != qt.size())
            return ::testing::AssertionFailure() << "not decoded alike";
        int clear = 0;
        for (int y = 0; y < qt.height(); ++y)
            for (int x = 0; x < qt.width(); ++x) {
                // The key is given in 8 bits per channel, the depth at which both images are
                // compared: the file's key sample 0x1111 is 0x11 here.
                const bool matches = qt.pixel(x, y) == key;
                clear += matches;
                // A matching pixel loses its alpha but keeps its colour, so the expected value is
                // 0x00112233 and not plain 0.
                if (ours.pixel(x, y) != (matches ? key & 0x00FFFFFFu : qt.pixel(x, y)))
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y;
            }
        // Without a single match the comparison would say nothing about transparency, so that
        // counts as a failure too.
        return clear > 0 ? ::testing::AssertionSuccess()
                         : ::testing::AssertionFailure() << "no pixel matched";
    }

    // Three bytes per entry. Red and blue wrap past 255, but green falls by one each time and
    // differs between all entries up to 256, so a wrong index shows up as a wrong colour. Zero
    // entries give an empty array, and so no PLTE.
    QByteArray paletteOf(int entries)
    {
        QByteArray plte;
        for (int i = 0; i < entries; ++i) {
            plte += char(i * 7);
            plte += char(255 - i);
            plte += char(i * 13);
        }
        return plte;
    }

    struct Kind {
        uint8_t colorType;
        uint8_t depth;
    };
    // All pairs of colour type and depth that PNG allows.
    constexpr Kind kKinds[] = { { 0, 1 }, { 0, 2 }, { 0, 4 }, { 0, 8 }, { 0, 16 }, { 2, 8 }, { 2, 16 },
        { 3, 1 }, { 3, 2 }, { 3, 4 }, { 3, 8 }, { 4, 8 }, { 4, 16 }, { 6, 8 }, { 6, 16 } };

    // The transparency a kind can have, and the samples that wear it: grey and RGB
    // pictures a key that some pixels match.
    QByteArray transparencyFor(const Kind& kind, int paletteEntries)
    {
        // One alpha byte per entry: up to five at 0x40, then one fully clear. Two entries get 0x40
        // and 0, while 200 entries get six bytes and the rest stay opaque, as tRNS may be shorter
        // than the palette.
        if (kind.colorType == 3)
            return QByteArray(std::min(paletteEntries - 1, 5), '\x40') + QByteArray(1, '\0');
        // The grey key is a 16-bit number at every depth, here the sample value 1, which even
        // 1-bit pictures can hold.
        if (kind.colorType == 0)
            return QByteArray("\0\x01", 2);
        if (kind.colorType == 2)
            return QByteArray("\x11\x11\x22\x22\x33\x33", 6); // 8-bit samples compare the low bytes
        // Colour types 4 and 6 have an alpha channel of their own, and PNG allows them no tRNS.
        return {};
    }

    // Puts the key's samples in the first pixels of every row, so some pixels match it.
    void wearKey(const Kind& kind, QByteArray& row)
    {
        if (kind.colorType == 0 && kind.depth == 16 && row.size() >= 2)
            row.replace(0, 2, QByteArray("\0\x01", 2));
        else if (kind.colorType == 0 && kind.depth == 8)
            row[0] = '\x01';
        else if (kind.colorType == 0)
            row[0] = char(kind.depth == 1 ? 0xA5
                    : kind.depth == 2     ? 0x41
                                          : 0x11); // sample value 1 among others
        else if (kind.colorType == 2 && kind.depth == 8)
            row.replace(0, 3, QByteArray("\x11\x22\x33", 3));
        else if (kind.colorType == 2)
            row.replace(0, 6, QByteArray("\x11\x11\x22\x22\x33\x33", 6));
    }

    TEST(PngDecoder, EveryKindOfPictureDecodesAsQtDecodesIt)
    {
        const QSize sizes[] = { { 1, 1 }, { 5, 3 }, { 17, 9 }, { 33, 34 } };
        // One generator serves all pictures in loop order, so a kind or size added in the middle
        // changes the samples of every picture after it.
        QRandomGenerator random(7);
        for (const Kind& kind : kKinds)
            for (const QSize size : sizes)
                for (const bool interlaced : { false, true })
                    for (const bool transparent : { false, true }) {
                        Picture p { size.width(), size.height(), kind.colorType, kind.depth, interlaced, {},
                            {} };
                        // With 8 bits the palette stops at 200 entries, so random indices from 200
                        // to 255 point past its end. Smaller depths get a full palette, such as 16
                        // entries for 4 bits.
                        const int entries = kind.colorType == 3 ? std::min(1 << kind.depth, 200) : 0;
                        p.palette = paletteOf(entries);
                        if (transparent)
                            p.transparency = transparencyFor(kind, entries);
                        const QByteArray rows = imageRows(p, random, [&](QByteArray& row, int) {
                            if (transparent)
                                wearKey(kind, row);
                        });
                        const QByteArray png = pngOf(p, zlibOf(rows));
                        // The same rows without the key, from which keyedAsUnkeyed takes the
                        // colours it expects.
                        Picture unkeyed = p;
                        unkeyed.transparency.clear();
                        EXPECT_TRUE(kind.colorType == 2 && kind.depth == 16 && transparent
                                ? keyedAsUnkeyed(png, pngOf(unkeyed, zlibOf(rows)), qRgb(0x11, 0x22, 0x33))
                                : decodesAsQtDoes(png))
                            << "type " << int(kind.colorType) << ", depth " << int(kind.depth) << ", "
                            << size.width() << "x" << size.height() << (interlaced ? ", Adam7" : "")
                            << (transparent ? ", tRNS" : "");
                    }
    }

    TEST(PngDecoder, OddAndDamagedPicturesAsQtHasThem)
    {
        QRandomGenerator random(11);
        const Picture rgba { 9, 7, 6, 8, false, {}, {} };
        const QByteArray rows = imageRows(rgba, random, [](QByteArray&, int) {});
        const QByteArray data = zlibOf(rows);
        Picture palette { 9, 7, 3, 8, false, paletteOf(4), {} };
        // Indices past a short palette.
        const QByteArray paletteRows = imageRows(palette, random, [](QByteArray&, int) {});
        QByteArray wrongFilter = rows;
        wrongFilter[0] = '\x05';
        QByteArray badChecksum = pngOf(rgba, data);
        badChecksum[badChecksum.size() - 12 - 5] ^= 1; // the last byte of IDAT's checksum
        // Spoils the Adler-32 that ends the zlib data. pngOf computes the chunk's checksum
        // afterwards, so that one is right and only the inner check fails.
        QByteArray badAdler = data;
        badAdler[badAdler.size() - 1] ^= 1;
        Picture tooLongTransparency = palette;
        tooLongTransparency.transparency = QByteArray(5, '\x10');
        // An RGB key takes 6 bytes, two per channel; this one has 4.
        Picture rgbWithKeyOfWrongSize { 9, 7, 2, 8, false, {}, QByteArray(4, '\0') };
        const QByteArray rgbRows = imageRows(rgbWithKeyOfWrongSize, random, [](QByteArray&, int) {});
        // One zlib stream cut after 10 and 30 bytes, with an empty chunk in between. A decoder has
        // to join the pieces before or while it inflates them.
        const QByteArray split = header(rgba) + chunk("IDAT", data.left(10)) + chunk("IDAT", {})
            + chunk("IDAT", data.mid(10, 20)) + chunk("IDAT", data.mid(30)) + chunk("IEND", {});
        const QByteArray srgb = chunk("sRGB", QByteArray(1, '\0'));
        QByteArray primaries;
        // Chromaticities times 100000, as x and y of white, red, green and blue: 31270 and 32900
        // stand for 0.3127 and 0.3290. gAMA below uses the same scale, so 100000 is a gamma of 1.
        for (const uint32_t v : { 31270, 32900, 70000, 30000, 20000, 70000, 15000, 6000 })
            primaries += be32(v);
        const QByteArray chromaticities = chunk("cHRM", primaries);

        // The table gives no verdicts: Qt's reader decides whether a case decodes, and a case
        // passes as well when both refuse it. Cutting 4 bytes off the zlib data removes just its
        // Adler-32, while cutting 8 also takes the end of the compressed data.
        const struct {
            const char* what;
            QByteArray png;
        } cases[] = {
            { "plain", pngOf(rgba, data) },
            { "image data in several chunks", split },
            { "sRGB", pngOf(rgba, data, srgb) },
            { "sRGB before gAMA", pngOf(rgba, data, srgb + chunk("gAMA", be32(100000))) },
            { "gAMA of 1/2.2", pngOf(rgba, data, chunk("gAMA", be32(45455))) },
            { "gAMA of 0", pngOf(rgba, data, chunk("gAMA", be32(0))) },
            { "cHRM and gAMA", pngOf(rgba, data, chromaticities + chunk("gAMA", be32(100000))) },
            { "cHRM alone", pngOf(rgba, data, chromaticities) },
            { "indices past the palette", pngOf(palette, zlibOf(paletteRows)) },
            { "tRNS longer than the palette", pngOf(tooLongTransparency, zlibOf(paletteRows)) },
            { "RGB key of the wrong size", pngOf(rgbWithKeyOfWrongSize, zlibOf(rgbRows)) },
            { "more image data than the rows", pngOf(rgba, zlibOf(rows + QByteArray(50, '\x07'))) },
            { "fewer rows than promised", pngOf(rgba, zlibOf(rows.chopped(10))) },
            { "a filter type PNG does not have", pngOf(rgba, zlibOf(wrongFilter)) },
            { "image data checksum wrong", badChecksum },
            { "zlib data check wrong", pngOf(rgba, badAdler) },
            { "image data cut short", pngOf(rgba, data.chopped(8)) },
            { "zlib data check missing", pngOf(rgba, data.chopped(4)) },
            { "no image data", pngOf(rgba, {}) },
            { "palette picture without a palette",
                pngOf({ 9, 7, 3, 8, false, {}, {} }, zlibOf(paletteRows)) },
            { "RGB of 4 bits", pngOf({ 9, 7, 2, 4, false, {}, {} }, data) },
        };
        for (const auto& c : cases)
            EXPECT_TRUE(decodesAsQtDoes(c.png)) << c.what;
    }

    // Larger pictures are inflated a row at a time; the result is the same.
    TEST(PngDecoder, APictureTooLargeToInflateAtOnceDecodesAlike)
    {
        QRandomGenerator random(3);
        const Picture p { 1600, 1400, 6, 8, false, {}, {} };
        // The rows take 1400 x 6401 = 8,961,400 bytes, above the 8,388,608 of 8 MiB. Should the
        // size be reduced, this stops the test before it checks only what the smaller pictures
        // already cover.
        ASSERT_GT(1400 * (1 + 1600 * 4), 8 << 20);
        // Every third row stays random, so real data is still spread over the whole height.
        const QByteArray rows = imageRows(p, random, [](QByteArray& row, int r) {
            if (r % 3)
                row.fill('\x20'); // compresses well, so the test stays quick
        });
        EXPECT_TRUE(decodesAsQtDoes(pngOf(p, zlibOf(rows))));
    }

    TEST(PngDecoder, ThePngPicturesOfTheFixturesDecodeAsQtDecodesThem)
    {
        int pictures = 0;
        QDirIterator files(QStringLiteral(EMBLO_FIXTURES_DIR), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // Searches the raw bytes, whatever the file's format, and so finds PNGs embedded in
            // other files as well. The next search starts just after the signature, not after the
            // picture.
            for (qsizetype at = bytes.indexOf("\x89PNG\r\n\x1a\n"); at >= 0;
                 at = bytes.indexOf("\x89PNG\r\n\x1a\n", at + 8)) {
                // Runs to the end of the file, since the picture's length is not known here. Other
                // data may therefore follow its IEND.
                const QByteArray png = bytes.mid(at);
                const PngParts parts = pngParts(spanOf(png));
                // Sizes are the callers' to check; hostile fixtures claim gigapixels.
                if (parts.status != PngParts::Status::Ready
                    || parts.header.width > uint32_t(IconHandle::MaxSide)
                    || parts.header.height > uint32_t(IconHandle::MaxSide))
                    continue;
                ++pictures;
                EXPECT_TRUE(decodesAsQtDoes(png)) << file.fileName().toStdString() << " at " << at;
            }
        }
        // Guards against a missing or emptied fixture folder, with which the loop would compare
        // nothing and the test would pass.
        EXPECT_GT(pictures, 5);
    }

    // A chunk type's first letter says whether a decoder may pass over a chunk it does not
    // know (lower case, ancillary) or must give up the picture (upper case, critical),
    // wherever the chunk stands; libpng under Qt's reader does the same.
    TEST(PngDecoder, AnUnknownCriticalChunkIsRefusedAndAnUnknownAncillaryOnePassedOver)
    {
        QRandomGenerator random(5);
        const Picture rgba { 9, 7, 6, 8, false, {}, {} };
        const QByteArray data = zlibOf(imageRows(rgba, random, [](QByteArray&, int) {}));
        // The picture without the extra chunk, which the accepted cases must equal. The temporary
        // file lives until the end of this statement, so the span stays valid while it is decoded.
        const QImage plain = decodePng(pngParts(spanOf(pngOf(rgba, data))));
        ASSERT_FALSE(plain.isNull());
        const QByteArray body("made-up contents");
        const auto before = [&](const char* type) { return pngOf(rgba, data, chunk(type, body)); };
        // Written out by hand because pngOf puts IEND directly behind the image data.
        const auto after = [&](const char* type) {
            return header(rgba) + chunk("IDAT", data) + chunk(type, body) + chunk("IEND", {});
        };

        // Case is one bit of the letter: 'A' is 0x41 and 'a' is 0x61. In the last case, a
        // comparison that ignored it would take the made-up text for image data.
        const struct {
            const char* what;
            QByteArray png;
            bool decodes;
        } cases[] = {
            { "critical before the image data", before("ABCD"), false },
            { "ancillary before the image data", before("aBCD"), true },
            { "critical after the image data", after("ABCD"), false },
            { "ancillary after the image data", after("aBCD"), true },
            // Only the first letter tells: the others mark private and safe-to-copy chunks.
            { "critical, private and safe to copy", before("AbCd"), false },
            { "ancillary, private and safe to copy", before("abcd"), true },
            { "a known type in lower case is another, ancillary type", before("iDAT"), true },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const PngParts parts = pngParts(spanOf(c.png));
            const QImage decoded = decodePng(parts);
            EXPECT_EQ(!decoded.isNull(), c.decodes);
            EXPECT_EQ(!IconHandle::decode(c.png).isNull(), c.decodes);
            EXPECT_TRUE(decodesAsQtDoes(c.png));
            if (c.decodes) {
                // Passing over a chunk must also leave the pixels untouched, which a check for a
                // non-null image would not show.
                EXPECT_EQ(decoded, plain);
            } else {
                // The refusal must come from the chunk's type, not from some other fault in the
                // file.
                EXPECT_EQ(parts.status, PngParts::Status::UnknownCriticalChunk);
            }
        }
        // The error text names the file and the chunk's type, so the type has to be carried from
        // the chunk walk to the message.
        test::expectError([&] { (void)DecodePngPicture(after("ABCD"), QStringLiteral("odd.png")); },
            QStringLiteral("odd.png cannot be decoded: it holds a chunk \"ABCD\" that its picture needs "
                           "and that this program does not know."));
    }

} // namespace
} // namespace emblo
