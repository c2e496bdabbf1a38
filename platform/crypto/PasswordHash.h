#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

namespace vrex::crypto {

// How much an argon2id hash costs to make and to check: libsodium's interactive limits in the
// product (about 64 MiB and a tenth of a second); tests pass the least libsodium allows.
struct PasswordCost {
    unsigned long long operations = 0;
    std::size_t memoryBytes = 0;

    static PasswordCost interactive();
    static PasswordCost leastForTests();
};

// The password's argon2id hash in libsodium's text form ("$argon2id$v=19$m=…"), salted afresh:
// none when libsodium cannot make one (out of memory). Blocks for its cost: call it off the
// event loop.
std::optional<QByteArray> hashPassword(const QString& password, const PasswordCost& cost);

// Whether `password` is the one `hash` was made of (the hash's own cost applies). Blocks.
bool verifyPassword(const QByteArray& hash, const QString& password);

// Whether the hash was made with other limits than `cost` (it is made again at the next sign-in).
bool passwordNeedsRehash(const QByteArray& hash, const PasswordCost& cost);

// A hash of a password nobody knows, made once per cost: checked instead of an account's when
// the e-mail address is unknown, so that answer takes as long as a wrong password's.
QByteArray dummyPasswordHash(const PasswordCost& cost);

}  // namespace vrex::crypto
