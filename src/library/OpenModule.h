#pragma once

#include "library/16BitReader.h"
#include "library/32BitReader.h"
#include "platform/ByteSource.h"
#include "platform/DosHeader.h"

#include <QString>
#include <memory>

namespace emblo {

// A Windows module as its DOS header tells it: the reader of a 32-bit or 64-bit module
// ("PE"), or of a 16-bit one ("NE", which .icl libraries are), made but not yet loaded.
// Neither for a file that is no module.
struct OpenedModule {
    DosHeader dos;
    std::unique_ptr<T32BitReader> pe;
    std::unique_ptr<T16BitReader> ne;

    bool isModule() const { return pe || ne; }
};

// The one front door to a module: reads the DOS header once and hands it to the reader
// it calls for, which then does not read it again. The file name is for messages.
OpenedModule openModule(const QString& fileName, std::shared_ptr<const ByteSource> source);

} // namespace emblo
