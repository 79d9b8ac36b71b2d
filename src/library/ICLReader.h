#pragma once

#include "library/IconList.h"

#include <QString>

namespace emblo {

// What both module readers do: read one file into named icons, which the library
// takes over when Load succeeds. Icons not taken over are freed with the reader.
class TICLReader {
public:
    explicit TICLReader(QString fileName)
        : FileName(std::move(fileName))
    {
    }
    virtual ~TICLReader() = default;
    TICLReader(const TICLReader&) = delete;
    TICLReader& operator=(const TICLReader&) = delete;

    // Reads the file into Icons; true when the library may take the result.
    virtual bool Load() = 0;

    const QString FileName;
    NamedIconList Icons;
};

} // namespace emblo
