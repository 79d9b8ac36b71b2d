#pragma once

#include "platform/Exception.h"

namespace emblo {

// The icon-library subsystem's error: the save checks and the 16-bit reader's
// checks raise it.
class EICLReadError : public Exception {
public:
    using Exception::Exception;
};

// An index outside a list: "List index out of bounds (%d)".
class EListError : public Exception {
public:
    explicit EListError(int index)
        : Exception(QStringLiteral("List index out of bounds (%1)").arg(index))
    {
    }
};

} // namespace emblo
