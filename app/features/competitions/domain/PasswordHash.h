#pragma once

#include <QString>

namespace vrex {

// The join proof of a competition password: the SHA-256 of the UTF-8 bytes of the trimmed text,
// as 64 lower-case hexadecimal digits. No salt and no other change, so the typed form and its
// lower-case form give different proofs.
QString hashPassword(const QString& password);

}  // namespace vrex
