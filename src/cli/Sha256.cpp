#include "Sha256.h"

#include <gcrypt.h>

namespace emblo {

namespace {

    // libgcrypt wants its version checked once before any other call; it is then safe on
    // every thread. Hashing needs none of its secure memory.
    void initialiseOnce()
    {
        static const bool initialised = [] {
            gcry_check_version(nullptr);
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
            return true;
        }();
        (void)initialised;
    }

} // namespace

QByteArray sha256(const QByteArray& bytes)
{
    initialiseOnce();
    QByteArray digest(32, Qt::Uninitialized);
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest.data(), bytes.constData(), size_t(bytes.size()));
    return digest;
}

} // namespace emblo
