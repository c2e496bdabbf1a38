/*
 * Checks signed tokens, key files, random strings and constant-time comparison against fixed
 * expectations. The token tests sign claims with a fresh random key and verify them with a check
 * that carries issuer, audience and time, so the real clock plays no part. The key file tests work
 * in a temporary folder and look at both the returned key and the permissions left on disk. Random
 * output is judged by length, alphabet and difference between draws, as its content cannot be
 * predicted.
 */
#include "platform/crypto/ConstantTime.h"
#include "platform/crypto/Jwt.h"
#include "platform/crypto/SecretKeyFile.h"
#include "platform/crypto/SecureRandom.h"
#include "tests/support/FilePermissions.h"
#include "tests/support/TemporaryFolders.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace vrex::crypto;

namespace {

const QDateTime kNow(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

// Builds claims that match kCheck, with the expiry given in seconds relative to kNow. A value of 0
// or below therefore yields a token that has already expired at the time of the check.
QJsonObject claims(qint64 expiresIn = 3600)
{
    return QJsonObject{{"iss", "https://issuer.test"},
                       {"aud", "client"},
                       {"sub", "42"},
                       {"iat", jwtTime(kNow)},
                       {"exp", jwtTime(kNow) + expiresIn}};
}

const JwtCheck kCheck{"https://issuer.test", "client", kNow};

}  // namespace

TEST(Jwt, SignedTokenPassesAndKeepsItsClaims)
{
    const QByteArray key = randomBytes(32);
    const JwtVerdict verdict = verifyJwt(signJwt(claims(), key), key, kCheck);
    // Must be an ASSERT, because the claims are dereferenced next and a failed verdict may hold
    // none.
    ASSERT_TRUE(verdict.ok()) << verdict.failure.toStdString();
    EXPECT_EQ(verdict.claims->value("sub").toString(), "42");
}

TEST(Jwt, RefusesEveryTokenThatFailsACheck)
{
    const QByteArray key = randomBytes(32);
    const QString good = signJwt(claims(), key);
    const QStringList parts = good.split('.');
    // A header that names no algorithm. Its token below has an empty signature, and it must be
    // refused for the algorithm itself.
    const QString noneHeader = QString::fromLatin1(base64Url(R"({"alg":"none","typ":"JWT"})"));
    QJsonObject listAudience = claims();
    listAudience["aud"] = QJsonArray{"other", "client"};
    QJsonObject future = claims();
    // Ten minutes after the check time. The expiry stays an hour ahead, so the issue time is the
    // one claim at fault.
    future["iat"] = jwtTime(kNow) + 600;

    struct Case {
        const char* name;
        QString token;
        QByteArray key;
        JwtCheck check;
        const char* failure;  // nullptr: accepted
    };
    // Each refused row spoils one thing and keeps the rest valid, which ties the failure text to a
    // single check. The claims(0) row fixes the boundary: a token whose expiry equals the current
    // second is already expired.
    const std::vector<Case> cases{
        {"another key", good, randomBytes(32), kCheck, "bad signature"},
        {"changed claims", parts[0] + '.' + QString::fromLatin1(base64Url(R"({"sub":"1"})")) + '.' + parts[2], key, kCheck,
         "bad signature"},
        {"algorithm none", noneHeader + '.' + parts[1] + '.', key, kCheck, "unsupported algorithm"},
        {"wrong issuer", good, key, JwtCheck{"https://other.test", "client", kNow}, "wrong issuer"},
        {"wrong audience", good, key, JwtCheck{"https://issuer.test", "other-client", kNow}, "wrong audience"},
        {"audience in a list", signJwt(listAudience, key), key, kCheck, nullptr},
        {"expired", signJwt(claims(-1), key), key, kCheck, "expired"},
        {"expires this second", signJwt(claims(0), key), key, kCheck, "expired"},
        {"issued in the future", signJwt(future, key), key, kCheck, "not yet valid"},
        {"two parts", parts[0] + '.' + parts[1], key, kCheck, "malformed token"},
        {"not base64", "a!b.c.d", key, kCheck, "malformed token"},
        {"empty", "", key, kCheck, "malformed token"},
    };
    for (const Case& c : cases) {
        const JwtVerdict verdict = verifyJwt(c.token, c.key, c.check);
        if (c.failure) {
            EXPECT_FALSE(verdict.ok()) << c.name;
            // Comparing the reason as well catches a token that is refused, but by a different
            // check than the one meant.
            EXPECT_EQ(verdict.failure, QString::fromLatin1(c.failure)) << c.name;
        } else {
            EXPECT_TRUE(verdict.ok()) << c.name << ": " << verdict.failure.toStdString();
        }
    }
}

TEST(SecretKeyFile, CreatesAnOwnerOnlyKeyOnceAndLoadsItAfterwards)
{
    vrex::testing::TemporaryDir dir;
    const QString path = dir.filePath("keys/signing.key");
    QString error;
    const auto created = SecretKeyFile::loadOrCreate(path, 32, &error);
    ASSERT_TRUE(created) << error.toStdString();
    EXPECT_EQ(created->size(), 32);
    EXPECT_TRUE(vrex::testing::onlyOwnerMayAccess(path));
    // The missing parent folder is created along with the key and gets the same owner-only access.
    EXPECT_TRUE(vrex::testing::onlyOwnerMayAccess(dir.filePath("keys")));

    // An equal result shows that the second call read the stored key, since a newly drawn one
    // would differ.
    EXPECT_EQ(SecretKeyFile::loadOrCreate(path, 32), created);

    // Another installation gets another key.
    EXPECT_NE(SecretKeyFile::loadOrCreate(dir.filePath("other.key"), 32), created);
}

TEST(SecretKeyFile, TightensWidenedPermissionsAndRefusesDamagedKeys)
{
    vrex::testing::TemporaryDir dir;
    const QString path = dir.filePath("signing.key");
    const auto key = SecretKeyFile::loadOrCreate(path, 32);
    ASSERT_TRUE(key);
    // Lets other users read the file. The next load must return the same key and also remove that
    // permission.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_EQ(SecretKeyFile::loadOrCreate(path, 32), key);
    EXPECT_TRUE(vrex::testing::onlyOwnerMayAccess(path));

    QFile damaged(dir.filePath("short.key"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Nine bytes where 32 are required. The load must report an error rather than put a new key in
    // place of the damaged one.
    damaged.write("too short");
    // Closing flushes the buffered bytes, so the load below sees them on disk.
    damaged.close();
    QString error;
    EXPECT_FALSE(SecretKeyFile::loadOrCreate(damaged.fileName(), 32, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SecureRandom, DrawsFromTheAlphabetAndDiffersBetweenDraws)
{
    const QString a = randomString(200, u"ab-");
    EXPECT_EQ(a.size(), 200);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](QChar c) { return QStringLiteral("ab-").contains(c); }));
    // With even draws, the chance that 200 characters miss one of the three is about 2 in 10^35,
    // so this does not fail by luck.
    EXPECT_TRUE(a.contains('a') && a.contains('b') && a.contains('-'));
    EXPECT_NE(randomToken(), randomToken());
    // 32 bytes are 256 bits, and at 6 bits per character that takes 43 characters without padding.
    EXPECT_EQ(randomToken(32).size(), 43);
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(constantTimeEquals("abc", "abcd"));
}
