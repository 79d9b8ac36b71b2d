#pragma once

#include <QByteArray>

namespace emblo {

// The SHA-256 of the bytes, its 32 bytes raw. OpenSSL's, which uses the processor's SHA
// instructions where it has them: a listing with hashes hashes every picture of every file.
QByteArray sha256(const QByteArray& bytes);

} // namespace emblo
