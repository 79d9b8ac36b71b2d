#include "Sha256.h"

#include "platform/Exception.h"

#include <openssl/evp.h>

namespace emblo {

QByteArray sha256(const QByteArray& bytes)
{
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int size = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(digest.data()),
            &size, EVP_sha256(), nullptr)
            != 1
        || size != 32)
        throw Exception(QStringLiteral("There is not enough memory to hash a picture."));
    return digest;
}

} // namespace emblo
