#pragma once

#include <QByteArray>

namespace emblo {

// The SHA-256 of the bytes, its 32 bytes raw. libgcrypt's, which uses the processor's SHA
// instructions where it has them (a listing with hashes hashes every picture of every
// file) and which Qt's own dependencies load anyway: OpenSSL's library was a sixth of
// every command's start-up. Safe on several threads at once.
QByteArray sha256(const QByteArray& bytes);

} // namespace emblo
