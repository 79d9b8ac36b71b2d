#pragma once

#include <QByteArray>
#include <QString>

namespace emblo {

// Why a file could not be created or replaced, from the system's error number, in
// words a user can act on ("the disk is full").
QString createFailureReason(int error);

// "Cannot create file <name>: <reason>.", the message of every save that fails.
QString cannotCreateMessage(const QString& fileName, int error);

// Why a file cannot be opened for reading: asks the system again, so the reason is
// the one it gives now ("there is no such file", "its name is longer than the system
// allows"); empty when it opens after all.
QString openFailureReason(const QString& fileName);

} // namespace emblo
