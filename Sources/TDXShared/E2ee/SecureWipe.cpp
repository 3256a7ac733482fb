/*
 * Delegates to OpenSSL's OPENSSL_cleanse, whose writes the optimiser does not remove.
 */
#include "SecureWipe.h"

#include <openssl/crypto.h>

namespace tandro::e2ee {

void secureWipe(void *data, size_t len)
{
    if (data == nullptr || len == 0)
        return;
    OPENSSL_cleanse(data, len);
}

} // namespace tandro::e2ee
