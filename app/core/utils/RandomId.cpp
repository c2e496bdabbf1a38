/*
 * Fixes the 36-character alphabet and leaves the drawing to crypto::randomString.
 */
#include "core/utils/RandomId.h"

#include "platform/crypto/SecureRandom.h"

namespace vrex {

QString randomId(int length)
{
    return crypto::randomString(length, u"abcdefghijklmnopqrstuvwxyz0123456789");
}

}  // namespace vrex
