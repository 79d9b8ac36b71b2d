#pragma once

#include <QByteArray>
#include <QString>

namespace emblo {

// Replaces fileName with bytes in one step: on any failure the old file stays as it was and
// EFCreateError "Cannot create file %s" is thrown.
void WriteFileAtomically(const QString& fileName, const QByteArray& bytes);

} // namespace emblo
