#include "libwindow/EmbloLibU.h"

namespace emblo {

TEmbloLibF::TEmbloLibF(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("EmbloLibF"));
    setWindowTitle(QStringLiteral("Emblo Library"));
    // The editor alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(672, 568);
}

} // namespace emblo
