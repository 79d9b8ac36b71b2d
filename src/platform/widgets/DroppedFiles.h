#pragma once

#include <QStringList>

class QMimeData;

namespace emblo {

// The local files among dropped data, in the order they were dropped; empty when the
// drop holds none (text, web addresses), so the window refuses it.
QStringList droppedLocalFiles(const QMimeData* data);

} // namespace emblo
