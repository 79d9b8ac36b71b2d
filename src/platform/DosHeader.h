#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace emblo {

class ByteSource;

// The DOS header that starts every Windows module: "MZ", and at 0x3C the offset of the
// new header, whose signature tells a 32-bit or 64-bit module ("PE") from a 16-bit one
// ("NE"). This is the one reader of it; the module readers start from what it found.
struct DosHeader {
    enum class Kind {
        NotMz, // the file does not begin with "MZ"
        CutShort, // the file ends before "MZ", the new header's offset or its signature
        Other, // neither "PE" nor "NE" at the new header's offset
        Pe,
        Ne,
    };
    Kind kind = Kind::NotMz;
    // All 32 bits of it: setup programs with a large stub put the new header past 64 KiB.
    uint32_t newHeaderOffset = 0;
    bool hasNewHeaderOffset = false; // the file holds the field
    // Where the file ended, for a header cut short: "unexpected end of data at ...".
    QString error;
    // The file's first bytes as the read of the header took them (at most kStartSize),
    // when they hold the new header's start too: its reader need not read it again.
    QByteArray start;

    static constexpr uint64_t kStartSize = 512;

    static constexpr uint64_t Size = 0x40;
    bool isModule() const { return kind == Kind::Pe || kind == Kind::Ne; }
};

// Reads the header and the new header's two-byte signature; nothing else.
DosHeader readDosHeader(const ByteSource& source);

} // namespace emblo
