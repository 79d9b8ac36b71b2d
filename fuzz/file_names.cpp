// File names: any bytes but NUL become text and come back as the same bytes; what
// is UTF-8 reads as Qt reads it, and the form shown in messages leaves no byte as
// a lone surrogate that would print as '?'.

#include "FuzzSupport.h"

#include "platform/FileNames.h"

#include <cstdlib>

using namespace emblo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = fuzz::bytesOf(data, size);
    bytes.replace('\0', QByteArray()); // the system's names hold no NUL
    const QString name = fileNameFromBytes(bytes);
    if (bytesOfFileName(name) != bytes)
        std::abort();
    if (QString::fromUtf8(bytes).toUtf8() == bytes && name != QString::fromUtf8(bytes))
        std::abort();
    const QString readable = readableFileName(name);
    for (qsizetype i = 0; i < readable.size(); ++i) {
        const QChar c = readable.at(i);
        if (c.isHighSurrogate() && i + 1 < readable.size() && readable.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            std::abort();
    }
    return 0;
}
