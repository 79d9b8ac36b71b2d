/*
 * Feeds small hand-made modules to readDosHeader and checks the kind it reports, the new header's
 * offset and the error text. The table covers known and unknown signatures as well as data that
 * ends at each stage of the reading. Only data that is cut short gives an error; an unknown
 * signature or a missing MZ is just another kind.
 */
#include "platform/DosHeader.h"
#include "TestSupport.h"
#include "platform/ByteSource.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    // "MZ", the new header's offset at 0x3C, and the signature there.
    QByteArray module(uint32_t newHeader, QByteArray signature, qsizetype size)
    {
        // Built with at least 0x40 bytes so that the four-byte offset field can be written, and
        // cut to the wanted size at the end. A size of 0x3E thus leaves only half of that field.
        QByteArray bytes(std::max<qsizetype>(size, 0x40), '\0');
        bytes[0] = 'M';
        bytes[1] = 'Z';
        qToLittleEndian(newHeader, bytes.data() + 0x3C);
        // Added in 64 bits so that a large offset cannot wrap. A signature that would not fit is
        // left out: 0x200 + 2 lies beyond 0x100 bytes.
        if (newHeader + uint64_t(signature.size()) <= uint64_t(bytes.size()))
            bytes.replace(qsizetype(newHeader), signature.size(), signature);
        return bytes.left(size);
    }

    TEST(DosHeader, TellsTheKindOfModuleAndWhereItsReadingStopped)
    {
        using Kind = DosHeader::Kind;
        // The expected offset is 0 when reading stops before the field is read, but keeps its
        // value when only the signature is out of reach, as with 0x200. The offset 0x10010 would
        // lose its top bit in 16 bits.
        const struct {
            const char* what;
            QByteArray bytes;
            Kind kind;
            uint32_t newHeader;
            QString error;
        } cases[] = {
            { "PE", module(0x80, "PE\0\0", 0x100), Kind::Pe, 0x80, {} },
            { "NE", module(0x80, "NE", 0x100), Kind::Ne, 0x80, {} },
            { "a new header past 64 KiB", module(0x10010, "NE", 0x10020), Kind::Ne, 0x10010, {} },
            { "another signature", module(0x80, "LE", 0x100), Kind::Other, 0x80, {} },
            { "not MZ", QByteArray("ZM") + QByteArray(0x80, '\0'), Kind::NotMz, 0, {} },
            { "no offset field", module(0x80, "PE", 0x3E), Kind::CutShort, 0,
                QStringLiteral("unexpected end of data at offset 0x3e while reading [0x3c, 0x40)") },
            { "signature beyond the end", module(0x200, "PE", 0x100), Kind::CutShort, 0x200,
                QStringLiteral("unexpected end of data at offset 0x100 while reading [0x200, 0x202)") },
            { "one byte", QByteArray("M"), Kind::CutShort, 0,
                QStringLiteral("unexpected end of data at offset 0x1 while reading [0x0, 0x2)") },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const DosHeader header = readDosHeader(MemorySource(c.bytes));
            EXPECT_EQ(header.kind, c.kind);
            EXPECT_EQ(header.newHeaderOffset, c.newHeader);
            EXPECT_EQ(header.error, c.error);
        }
    }

} // namespace
} // namespace emblo
