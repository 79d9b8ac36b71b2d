#include "platform/PngChunks.h"

#include <QByteArray>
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

} // namespace
} // namespace emblo
