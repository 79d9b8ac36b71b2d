#include "DosHeader.h"

#include "ByteReader.h"
#include "ByteSource.h"

#include <algorithm>

namespace emblo {

namespace {

    constexpr uint16_t kMz = 0x5A4D;
    constexpr uint16_t kPe = 0x4550;
    constexpr uint16_t kNe = 0x454E;
    constexpr uint64_t kNewHeaderField = 0x3C;
    // What the module readers read first at the new header: a PE file's signature, COFF
    // header and optional header's magic; an NE file's header is longer and read apart.
    constexpr uint64_t kNewHeaderStart = 4 + 20 + 2;

} // namespace

DosHeader readDosHeader(const ByteSource& source)
{
    DosHeader header;
    // The DOS header and, in nearly every module, the signature after it lie within the
    // first 512 bytes, which are headers in any file aligned as modules are: one read.
    ByteReader in(source, DosHeader::kStartSize);
    const uint16_t mz = in.u16();
    if (in.ok() && mz != kMz)
        return header;
    in.seek(kNewHeaderField);
    header.newHeaderOffset = in.u32();
    header.hasNewHeaderOffset = in.ok();
    if (!in.ok() || !in.has(header.newHeaderOffset, 2)) {
        header.kind = DosHeader::Kind::CutShort;
        header.error = in.ok()
            ? endOfDataText(in.size(), header.newHeaderOffset, uint64_t(header.newHeaderOffset) + 2)
            : in.error();
        return header;
    }
    in.seek(header.newHeaderOffset);
    const uint16_t signature = in.u16();
    header.kind = signature == kPe ? DosHeader::Kind::Pe
        : signature == kNe         ? DosHeader::Kind::Ne
                                   : DosHeader::Kind::Other;
    if (header.isModule() && uint64_t(header.newHeaderOffset) + kNewHeaderStart <= DosHeader::kStartSize) {
        in.seek(0); // still in the bytes the first read took
        header.start = in.copy(std::min(in.size(), DosHeader::kStartSize));
    }
    return header;
}

} // namespace emblo
