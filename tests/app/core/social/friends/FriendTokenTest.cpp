// What a friend token, link, code and answer word may look like, and when a notice is news.
#include "core/social/friends/FriendProviders.h"
#include "core/social/friends/FriendQrRepository.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using providers::AsyncValue;

// Checks the friend rules that need no backend, window or clock: parsing a token, building a link,
// making a code, reading an answer word and deciding whether a notice is news. Tokens run through
// a table of TokenCase rows, with the length limits tested separately because their strings are
// built at run time. The tests share only constants, so they can run in any order.
struct TokenCase {
    const char* token;
    const char* owner;  // nullptr: refused
    const char* code;
};

// Runs the one test body below once for each row of the table, so a new token shape needs only a
// new row.
class FriendTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(FriendTokenTest, parsesExactlyTheWholeShape)
{
    const TokenCase& c = GetParam();
    // Read as UTF-8, so that the "é" row reaches the parser as one letter and is refused for that
    // letter, not for broken bytes.
    const std::optional<FriendToken> token = FriendQrRepository::parseToken(QString::fromUtf8(c.token));
    // A null owner marks a row to be refused. The early return also keeps the null pointers away
    // from the comparisons below.
    if (!c.owner) {
        EXPECT_FALSE(token.has_value()) << c.token;
        return;
    }
    ASSERT_TRUE(token.has_value()) << c.token;
    EXPECT_EQ(token->ownerUid, QString::fromLatin1(c.owner));
    EXPECT_EQ(token->code, QString::fromLatin1(c.code));
}

// The number in each name is the length. 16 and 64 are the shortest and longest code, 128 is the
// longest uid, and 65 and 129 are one too many.
const std::string code16(16, 'a');
const std::string code64(64, 'b');
const std::string code65(65, 'c');
const std::string uid128(128, 'u');
const std::string uid129(129, 'u');

// The refused rows mostly break one rule at a time. "a.b.c.d" has 7 characters, long enough for a
// uid, so its dots are the cause; "_" and "-" are fine in a uid, as "a_b-C9" shows, but not in a
// code. The line end matters because a "$" in a regular expression also matches before a final
// newline.
INSTANTIATE_TEST_SUITE_P(
    Tokens, FriendTokenTest,
    ::testing::Values(
        TokenCase{"abcdef.aaaaaaaaaaaaaaaa", "abcdef", "aaaaaaaaaaaaaaaa"},                 // shortest parts
        TokenCase{"a_b-C9.0123456789abcdef0123456789ABCDEF", "a_b-C9", "0123456789abcdef0123456789ABCDEF"},
        TokenCase{"abcde.aaaaaaaaaaaaaaaa", nullptr, nullptr},                             // uid of 5
        TokenCase{"abcdef.aaaaaaaaaaaaaaa", nullptr, nullptr},                             // code of 15
        TokenCase{"abcdef.aaaaaaaa_aaaaaaaa", nullptr, nullptr},                            // "_" in the code
        TokenCase{"abcdef.aaaaaaaa-aaaaaaaa", nullptr, nullptr},                            // "-" in the code
        TokenCase{"abcdefaaaaaaaaaaaaaaaa", nullptr, nullptr},                              // no dot
        TokenCase{"abcdef.aaaaaaaaaaaaaaaa/x", nullptr, nullptr},                           // more after it
        TokenCase{"abcdef.aaaaaaaaaaaaaaaa\n", nullptr, nullptr},                           // a line end after it
        TokenCase{" abcdef.aaaaaaaaaaaaaaaa", nullptr, nullptr},                            // a blank before it
        TokenCase{"abc/ef.aaaaaaaaaaaaaaaa", nullptr, nullptr},                             // a path in the uid
        TokenCase{"abcdéf.aaaaaaaaaaaaaaaa", nullptr, nullptr},                             // a letter beyond ASCII
        TokenCase{"a.b.c.d.aaaaaaaaaaaaaaaa", nullptr, nullptr},                            // dots in the uid
        TokenCase{"", nullptr, nullptr}));

TEST(FriendTokenLengthsTest, theLongestPartsAreTakenAndOneMoreIsNot)
{
    // 128 + 1 + 64 = 193 characters, both parts at their limit at once.
    const QString longest = QString::fromStdString(uid128) + QLatin1Char('.') + QString::fromStdString(code64);
    ASSERT_TRUE(FriendQrRepository::parseToken(longest).has_value());
    EXPECT_EQ(FriendQrRepository::parseToken(longest)->code.size(), 64);
    // The overlong uid comes with a short valid code, and the overlong code below with a valid
    // uid, so each refusal has one cause.
    EXPECT_FALSE(FriendQrRepository::parseToken(QString::fromStdString(uid129) + QLatin1Char('.') + QString::fromStdString(code16)));
    EXPECT_FALSE(FriendQrRepository::parseToken(QStringLiteral("abcdef.") + QString::fromStdString(code65)));
}

TEST(FriendLinkTest, theLinkCarriesUidAndCodeOnTheSiteHostAndParsesBack)
{
    const QString link = FriendQrRepository::linkFor(QStringLiteral("Owner_01"), QStringLiteral("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(link, QStringLiteral("https://vrex.sk/friend/Owner_01.0123456789abcdef0123456789abcdef"));
    // The last section after a slash is the whole token, since neither part may contain a slash.
    const QString token = link.section(QLatin1Char('/'), -1);
    const std::optional<FriendToken> parsed = FriendQrRepository::parseToken(token);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->ownerUid, QStringLiteral("Owner_01"));
}

TEST(FriendCodeTest, aNewCodeIs32LowerHexDigitsAndNeverTheSameTwice)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    // A set drops duplicates, so its final size equals the number of rounds only if no code came
    // twice. 32 hex digits allow 2^128 values, so a repeat would point to a broken generator, not
    // to chance.
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString code = FriendQrRepository::newCode();
        EXPECT_TRUE(hex.match(code).hasMatch()) << code.toStdString();
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), 200);
}

TEST(FriendScanStatusTest, onlyTheFourWordsAreAnswersAndEverythingElseFailed)
{
    EXPECT_EQ(friendScanStatusFromWord(QStringLiteral("ok")), FriendScanStatus::ok);
    EXPECT_EQ(friendScanStatusFromWord(QStringLiteral("invalid")), FriendScanStatus::invalid);
    EXPECT_EQ(friendScanStatusFromWord(QStringLiteral("self")), FriendScanStatus::self);
    EXPECT_EQ(friendScanStatusFromWord(QStringLiteral("banned")), FriendScanStatus::banned);
    // The match is exact: neither upper case nor a trailing blank is forgiven, and an empty or
    // unfinished answer counts as failed.
    for (const char* other : {"", "OK", "ok ", "failed", "pending"})
        EXPECT_EQ(friendScanStatusFromWord(QString::fromLatin1(other)), FriendScanStatus::failed) << other;
    EXPECT_EQ(friendScanStatusText(FriendScanStatus::banned), QStringLiteral("FriendScanStatus.banned"));
    // The self result carries neither a name nor a photo.
    EXPECT_EQ(FriendScanResult::self(), (FriendScanResult{FriendScanStatus::self, QString(), std::nullopt}));
}

TEST(FriendNoticeRuleTest, onlyALaterNoticeWithAnotherTimeIsNews)
{
    using Value = AsyncValue<std::optional<FriendNotice>>;
    const QDateTime t1(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    const FriendNotice first{QStringLiteral("Eva"), std::nullopt, t1};
    const FriendNotice later{QStringLiteral("Petr"), QStringLiteral("https://example.com/p.jpg"), t1.addSecs(60)};
    // Another name with the time of the first: it is the time that decides, not the content.
    const FriendNotice sameTime{QStringLiteral("Eva again"), std::nullopt, t1};

    // The first value after start (from loading, or from nothing) is never news.
    EXPECT_FALSE(isNewFriendNotice(std::nullopt, Value::data(first)));
    EXPECT_FALSE(isNewFriendNotice(Value::loading(), Value::data(first)));
    // After "no notice" and after another time: news.
    EXPECT_TRUE(isNewFriendNotice(Value::data(std::nullopt), Value::data(first)));
    EXPECT_TRUE(isNewFriendNotice(Value::data(first), Value::data(later)));
    // The same time again, or no notice now: nothing.
    EXPECT_FALSE(isNewFriendNotice(Value::data(first), Value::data(sameTime)));
    EXPECT_FALSE(isNewFriendNotice(Value::data(first), Value::data(std::nullopt)));
}

}  // namespace
}  // namespace vrex::testing
