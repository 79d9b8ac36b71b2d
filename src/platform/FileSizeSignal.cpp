/*
 * Sets the whole process to ignore SIGXFSZ where the platform defines it.
 */
#include "FileSizeSignal.h"

#include <csignal>

namespace emblo {

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace emblo
