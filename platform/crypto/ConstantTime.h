#pragma once

#include <QByteArray>

namespace vrex::crypto {

// Compares secrets (tokens, signatures, PKCE challenges) in time that depends only on their
// lengths, so an attacker cannot learn a secret byte by byte from how fast a guess is refused.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

}  // namespace vrex::crypto
