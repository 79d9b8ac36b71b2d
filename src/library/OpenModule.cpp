/*
 * Picks a reader by the DOS header's kind; the header is read first, because the source is then
 * moved into the reader. Any other kind leaves both pointers null.
 */
#include "OpenModule.h"

namespace emblo {

OpenedModule openModule(const QString& fileName, std::shared_ptr<const ByteSource> source)
{
    OpenedModule module;
    module.dos = readDosHeader(*source);
    if (module.dos.kind == DosHeader::Kind::Pe)
        module.pe = std::make_unique<T32BitReader>(fileName, std::move(source), module.dos);
    else if (module.dos.kind == DosHeader::Kind::Ne)
        module.ne = std::make_unique<T16BitReader>(fileName, std::move(source), module.dos);
    return module;
}

} // namespace emblo
