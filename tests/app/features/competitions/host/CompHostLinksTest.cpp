// The host links as a table (the component encoding, the join link's "." kept, the TV and web app
// paths) and the schedule card's rules: the length field's digits and value, the proposed start.
#include "core/config/AppConfig.h"
#include "features/competitions/presentation/host/CompHostLinks.h"
#include "features/competitions/presentation/host/CompScheduleRules.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

QString site(const QString& path)
{
    return QStringLiteral("https://") + AppConfig::siteHost() + path;
}

TEST(CompHostLinks, encodeIdsAndPasswordsAsOneComponent)
{
    struct Case {
        QString id;
        QString password;
        QString join;
        QString board;
        QString host;
    };
    const std::vector<Case> cases{
        {"c1", "abc", "/comp/c1.abc", "/host/#/board/c1", "/host/#/c/c1"},
        // A blank and a slash cannot become a second path segment or a gap.
        {"c1", "a b/c", "/comp/c1.a%20b%2Fc", "/host/#/board/c1", "/host/#/c/c1"},
        // The full stop stays: the join route splits at the first one, and ids hold none.
        {"c1", "x.y", "/comp/c1.x.y", "/host/#/board/c1", "/host/#/c/c1"},
        {"Ab-_9", "-_.!~*'()", "/comp/Ab-_9.-_.!~*'()", "/host/#/board/Ab-_9", "/host/#/c/Ab-_9"},
        {"c?1", "p#&=+%", "/comp/c%3F1.p%23%26%3D%2B%25", "/host/#/board/c%3F1", "/host/#/c/c%3F1"},
        {"c1", QString::fromUtf8("ščř€"), "/comp/c1.%C5%A1%C4%8D%C5%99%E2%82%AC", "/host/#/board/c1", "/host/#/c/c1"},
        {"../x", "p", "/comp/..%2Fx.p", "/host/#/board/..%2Fx", "/host/#/c/..%2Fx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        EXPECT_EQ(compJoinUrl(c.id, c.password), site(c.join));
        EXPECT_EQ(compBoardUrl(c.id), site(c.board));
        EXPECT_EQ(compHostUrl(c.id), site(c.host));
    }
}

TEST(CompHostLinks, aJoinLinkNeedsThreeCharactersAfterTrimming)
{
    EXPECT_EQ(compJoinLinkFor("c1", ""), "");
    EXPECT_EQ(compJoinLinkFor("c1", "ab"), "");
    EXPECT_EQ(compJoinLinkFor("c1", "  ab  "), "");
    EXPECT_EQ(compJoinLinkFor("c1", "abc"), site("/comp/c1.abc"));
    EXPECT_EQ(compJoinLinkFor("c1", " abc "), site("/comp/c1.abc"));
}

TEST(CompScheduleRules, theLengthFieldKeepsDigitsAndMeansMinutesWithinADay)
{
    EXPECT_EQ(compLengthDigits("9a0"), "90");
    EXPECT_EQ(compLengthDigits("12345"), "1234");
    EXPECT_EQ(compLengthDigits(" -1.5 "), "15");
    EXPECT_EQ(compLengthDigits(QString::fromUtf8("٣٠")), "");
    struct Case {
        QString text;
        std::optional<std::int64_t> minutes;
    };
    const std::vector<Case> cases{{"", std::nullopt}, {"0", std::nullopt},   {"abc", std::nullopt}, {"1", 1},
                                  {"90", 90},         {" 90 ", 90},          {"1440", 1440},        {"1441", 1440},
                                  {"9999", 1440},     {"-5", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(compLengthMinutes(c.text), c.minutes) << c.text.toStdString();
    EXPECT_EQ(compLengthText(std::nullopt), "");
    EXPECT_EQ(compLengthText(90), "90");
}

TEST(CompScheduleRules, thePickersProposeTheStoredStartOrAnHourFromNow)
{
    const QDateTime now(QDate(2026, 5, 10), QTime(23, 30), Qt::LocalTime);
    // None stored: an hour from now, which here is already tomorrow.
    const QDateTime none = compProposedStart(std::nullopt, now);
    EXPECT_EQ(none, QDateTime(QDate(2026, 5, 11), QTime(0, 30), Qt::LocalTime));
    EXPECT_EQ(compPickerInitialDay(none, now), QDate(2026, 5, 11));
    // A past start: the calendar opens on today, the time stays the stored one.
    const QDateTime past(QDate(2026, 3, 1), QTime(9, 15), Qt::LocalTime);
    EXPECT_EQ(compProposedStart(past, now), past);
    EXPECT_EQ(compPickerInitialDay(past, now), QDate(2026, 5, 10));
    const QDateTime future(QDate(2026, 7, 4), QTime(18, 0), Qt::LocalTime);
    EXPECT_EQ(compPickerInitialDay(compProposedStart(future, now), now), QDate(2026, 7, 4));
    EXPECT_EQ(compPickerFirstDay(now), QDate(2025, 1, 1));
    EXPECT_EQ(compPickerLastDay(now), QDate(2029, 1, 1));
}

}  // namespace
}  // namespace vrex
