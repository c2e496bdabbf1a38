/*
 * Folds the XOR of each byte pair into one accumulator, so the loop never stops at the first
 * difference.
 */
#include "platform/crypto/ConstantTime.h"

namespace vrex::crypto {

bool constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    }
    return difference == 0;
}

}  // namespace vrex::crypto
