/*
 * Makes and checks argon2id password hashes through libsodium, whose text form carries salt and
 * limits along with the hash, so checking needs no cost argument. Each entry into the library
 * first goes through one shared initialisation. Failures come back as plain results: no hash, no
 * match, or a rehash being due.
 */
#include "platform/crypto/PasswordHash.h"

#include "platform/crypto/SecureRandom.h"

#include <sodium.h>

#include <map>
#include <mutex>
#include <utility>

namespace vrex::crypto {

namespace {

bool sodiumReady()
{
    // The static initialiser runs once, even with several threads. sodium_init returns 1 when the
    // library was already initialised, hence >= 0.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

PasswordCost PasswordCost::interactive()
{
    return PasswordCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordCost PasswordCost::leastForTests()
{
    return PasswordCost{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

std::optional<QByteArray> hashPassword(const QString& password, const PasswordCost& cost)
{
    if (!sodiumReady()) return std::nullopt;
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()), cost.operations,
                              cost.memoryBytes, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return QByteArray(out);
}

bool verifyPassword(const QByteArray& hash, const QString& password)
{
    // The length must stay below the buffer size: the copy then leaves at least one zero byte as
    // terminator.
    if (!sodiumReady() || hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray bytes = password.toUtf8();
    // The stored text is copied into a terminated buffer of libsodium's size.
    char stored[crypto_pwhash_STRBYTES] = {};
    std::copy(hash.begin(), hash.end(), stored);
    return crypto_pwhash_str_verify(stored, bytes.constData(), static_cast<unsigned long long>(bytes.size())) == 0;
}

bool passwordNeedsRehash(const QByteArray& hash, const PasswordCost& cost)
{
    if (!sodiumReady() || hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES) return true;
    char stored[crypto_pwhash_STRBYTES] = {};
    std::copy(hash.begin(), hash.end(), stored);
    // libsodium answers -1 for text it cannot parse, so a malformed hash also counts as due.
    return crypto_pwhash_str_needs_rehash(stored, cost.operations, cost.memoryBytes) != 0;
}

QByteArray dummyPasswordHash(const PasswordCost& cost)
{
    static std::mutex mutex;
    static std::map<std::pair<unsigned long long, std::size_t>, QByteArray> made;
    const std::lock_guard lock(mutex);
    QByteArray& hash = made[{cost.operations, cost.memoryBytes}];
    // The lock is held while hashing, so simultaneous first callers share one hash. A failed
    // attempt leaves the entry empty and the next call tries again.
    if (hash.isEmpty()) hash = hashPassword(randomToken(32), cost).value_or(QByteArray());
    return hash;
}

}  // namespace vrex::crypto
