#pragma once

#include <QString>

namespace emblo {

// The program's title: the application's name and the caption of its message boxes.
inline QString ApplicationTitle()
{
    return QStringLiteral("Emblo 5");
}

} // namespace emblo
