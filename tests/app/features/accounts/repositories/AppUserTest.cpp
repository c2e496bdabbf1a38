// The user record: reading users/{uid} with every default, the derived values, and equality.
#include "core/account/AppUser.h"
#include "core/localization/AppStrings.h"
#include "platform/clock/Clock.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace vrex;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueMap;

namespace {

// Puts a manual clock in place of the app's clock, so that "now" is the same instant when a record
// is read and when it is compared. Tests switch the catalogue's language through the static
// AppStrings::update(), so TearDown() sets Slovak again for whatever runs next.
class AppUserTest : public ::testing::Test {
protected:
    void TearDown() override { AppStrings::update(l10n::Locale(u"sk"), l10n::Locale(u"sk")); }

    QDateTime now() const { return clock.now(); }
    // A negative number gives a time ahead of the clock: ago(-3600) is one hour in the future.
    QDateTime ago(int seconds) const { return clock.now().addSecs(-seconds); }

    clock::ManualClock clock;
    // Holds on to the clock above, so it has to be declared after it: it is then built later and
    // destroyed earlier.
    clock::ScopedClock scopedClock{clock};
};

TEST_F(AppUserTest, aMissingOrBlankNameIsTheCurrentCataloguesWordForAClimber)
{
    struct Case {
        const char* language;
        ValueMap document;
        const char* name;
    };
    // An absent, blank or null name gives the catalogue's word. A given name is trimmed, runs of
    // spaces shrink to one and each word's first letter is raised, while the rest is left alone:
    // "ľubo mcDonald" becomes "Ľubo McDonald", not "Ľubo Mcdonald".
    const std::vector<Case> cases{
        {"sk", ValueMap{}, "Lezec"},
        {"en", ValueMap{}, "Climber"},
        {"sk", ValueMap{{"displayName", "   "}}, "Lezec"},
        {"en", ValueMap{{"displayName", Value()}}, "Climber"},
        {"en", ValueMap{{"displayName", "  jana   nováková "}}, "Jana Nováková"},
        {"sk", ValueMap{{"displayName", "ľubo mcDonald"}}, "Ľubo McDonald"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + std::string(" ") + c.name);
        const l10n::Locale language(QString::fromLatin1(c.language));
        // Set before the record is read, because fromMap() stores the default word in displayName;
        // a later change of language would not reach that record.
        AppStrings::update(language, language);
        // The expected names hold letters outside Latin-1, so they are decoded as UTF-8; the
        // language codes above are plain ASCII.
        EXPECT_EQ(AppUser::fromMap(c.document).displayName, QString::fromUtf8(c.name));
    }
    AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en"));
    // The first name is taken from the tidied name, not from the raw text with its leading spaces.
    // A name of one word is returned whole.
    EXPECT_EQ(AppUser::fromMap(ValueMap{{"displayName", "  jana   nováková "}}).firstName(), QStringLiteral("Jana"));
    EXPECT_EQ(AppUser::fromMap(ValueMap{{"displayName", "Cher"}}).firstName(), QStringLiteral("Cher"));
}

TEST_F(AppUserTest, eachFieldIsReadTolerantly)
{
    // Fields of the wrong type are converted where that is possible: the number 42 becomes the
    // text "42", 125.9 is cut to 125, " 12 " is read as 12 and true becomes "true". "lots" is no
    // number, so the tier's cents stay absent.
    const ValueMap document{
        {"uid", "u1"},
        {"email", 42},
        {"photoUrl", "  https://example.com/a.jpg  "},
        {"bio", 7},
        {"telegram", ""},
        {"website", Value()},
        {"climbProfile1", "boulder"},
        {"climbProfile2", "   "},
        {"climbProfile3", "lead "},
        {"trainingDurationSeconds", 125.9},
        {"completedTrainings", " 12 "},
        {"supportTierCents", "lots"},
        {"supportTierId", true},
        {"supportBadgeIds", Value::list({"gold", "", Value(), " "})},
    };
    const AppUser user = AppUser::fromMap(document);
    EXPECT_EQ(user.uid, QStringLiteral("u1"));
    EXPECT_EQ(user.email, QStringLiteral("42"));
    EXPECT_EQ(user.photoUrl, QStringLiteral("https://example.com/a.jpg"));
    EXPECT_EQ(user.bio, QStringLiteral("7"));
    EXPECT_EQ(user.telegram, QString());  // an empty text is kept as it is
    EXPECT_EQ(user.website, std::nullopt);
    EXPECT_EQ(user.phoneNumber, std::nullopt);
    // Three numbered fields become one list: "   " is dropped, "lead " is trimmed, and the order
    // of the fields is kept.
    EXPECT_EQ(user.climbProfiles, (QStringList{"boulder", "lead"}));
    EXPECT_EQ(user.trainingDurationSeconds, 125);
    EXPECT_EQ(user.completedTrainings, 12);
    EXPECT_EQ(user.supportTierCents, std::nullopt);
    EXPECT_EQ(user.supportTierId, QStringLiteral("true"));
    // Badge ids follow a looser rule than climbing profiles: null and the empty text are dropped,
    // but a single space is kept untrimmed.
    EXPECT_EQ(user.supportBadgeIds, (QStringList{"gold", " "}));
    EXPECT_EQ(AppUser::fromMap(ValueMap{{"photoUrl", "   "}}).photoUrl, std::nullopt);
    // A lone text where a list belongs is not wrapped into a list of one; it gives an empty list.
    EXPECT_TRUE(AppUser::fromMap(ValueMap{{"supportBadgeIds", "gold"}}).supportBadgeIds.isEmpty());
    EXPECT_EQ(AppUser::fromMap(ValueMap{}).uid, QString());
}

TEST_F(AppUserTest, datesThatCannotBeReadAreTheTimeOfReading)
{
    const QDateTime at(QDate(2025, 6, 1), QTime(8, 30), Qt::UTC);
    struct Case {
        const char* name;
        Value stored;
        QDateTime read;
    };
    // Only a timestamp and a readable ISO text give the stored time. A number is not taken as a
    // date, whatever its size, and like the other unreadable values it becomes the current time.
    const std::vector<Case> cases{
        {"a timestamp", Timestamp::fromDateTime(at), at},
        {"an ISO text", "2025-06-01T08:30:00Z", at},
        {"a number", 1748766600000, now()},
        {"an unreadable text", "yesterday", now()},
        {"a map", ValueMap{{"seconds", 5}}, now()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AppUser user = AppUser::fromMap(ValueMap{{"createdAt", c.stored}, {"lastSeenAt", c.stored},
                                                       {"supportTierUpdatedAt", c.stored}});
        // QDateTime compares instants, so a value read as local time equals the expected one in
        // UTC.
        EXPECT_EQ(user.createdAt, c.read);
        EXPECT_EQ(user.lastSeenAt, c.read);
        EXPECT_EQ(user.supportTierUpdatedAt, c.read);
    }
    // A timestamp reads as local time.
    EXPECT_EQ(AppUser::fromMap(ValueMap{{"createdAt", Timestamp::fromDateTime(at)}}).createdAt.timeSpec(), Qt::LocalTime);
    // Absent and null differ from unreadable: createdAt must have a value and takes the current
    // time, while the two optional dates stay empty.
    const AppUser missing = AppUser::fromMap(ValueMap{{"lastSeenAt", Value()}});
    EXPECT_EQ(missing.createdAt, now());
    EXPECT_EQ(missing.lastSeenAt, std::nullopt);
    EXPECT_EQ(missing.supportTierUpdatedAt, std::nullopt);
}

TEST_F(AppUserTest, onlineMeansAFlagAndASightingUnderTwoMinutesOld)
{
    struct Case {
        const char* name;
        ValueMap document;
        std::optional<bool> isOnline;
        bool online;
    };
    // The limit is exclusive and finer than a second: 119.9 s still counts and 120 s does not. A
    // sighting in the future counts as recent. The flag must be a real boolean; unlike the text
    // fields, "true" and 1 are not converted and leave it unset.
    const std::vector<Case> cases{
        {"seen 119 s ago", ValueMap{{"isOnline", true}, {"lastSeenAt", Timestamp::fromDateTime(ago(119))}}, true, true},
        {"seen 119.9 s ago", ValueMap{{"isOnline", true}, {"lastSeenAt", Timestamp::fromDateTime(now().addMSecs(-119'900))}},
         true, true},
        {"seen 120 s ago", ValueMap{{"isOnline", true}, {"lastSeenAt", Timestamp::fromDateTime(ago(120))}}, true, false},
        {"seen in the future", ValueMap{{"isOnline", true}, {"lastSeenAt", Timestamp::fromDateTime(ago(-3600))}}, true, true},
        {"never seen", ValueMap{{"isOnline", true}}, true, false},
        {"offline", ValueMap{{"isOnline", false}, {"lastSeenAt", Timestamp::fromDateTime(ago(1))}}, false, false},
        {"the flag as a text", ValueMap{{"isOnline", "true"}, {"lastSeenAt", Timestamp::fromDateTime(ago(1))}},
         std::nullopt, false},
        {"the flag as a number", ValueMap{{"isOnline", 1}, {"lastSeenAt", Timestamp::fromDateTime(ago(1))}},
         std::nullopt, false},
        {"a sighting stored as a number reads as now", ValueMap{{"isOnline", true}, {"lastSeenAt", 5}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AppUser user = AppUser::fromMap(c.document);
        EXPECT_EQ(user.isOnline, c.isOnline);
        EXPECT_EQ(user.currentlyOnline(), c.online);
    }
    // The sighting ages on the app's clock.
    const AppUser user = AppUser::fromMap(ValueMap{{"isOnline", true}, {"lastSeenAt", Timestamp::fromDateTime(ago(100))}});
    EXPECT_TRUE(user.currentlyOnline());
    // 100 s and 20 s make exactly 120 s, the first age that no longer counts. The record is not
    // read again, so currentlyOnline() must ask the clock at each call.
    clock.advance(std::chrono::seconds(20));
    EXPECT_FALSE(user.currentlyOnline());
}

// Gives each field that the changes below touch a value of its own, and each list two entries so
// that their order can be swapped. A field added to AppUser belongs here and in that table, or the
// equality test will not notice it.
AppUser fullUser()
{
    AppUser user;
    user.uid = QStringLiteral("u1");
    user.email = QStringLiteral("jana@example.com");
    user.displayName = QStringLiteral("Jana");
    user.photoUrl = QStringLiteral("https://example.com/p.jpg");
    user.createdAt = QDateTime(QDate(2025, 1, 1), QTime(10, 0), Qt::UTC);
    user.bio = QStringLiteral("bio");
    user.phoneNumber = QStringLiteral("+421");
    user.telegram = QStringLiteral("tg");
    user.instagram = QStringLiteral("ig");
    user.facebook = QStringLiteral("fb");
    user.website = QStringLiteral("web");
    user.otherContact = QStringLiteral("other");
    user.climbProfiles = {QStringLiteral("a"), QStringLiteral("b")};
    user.trainingDurationSeconds = 60;
    user.completedTrainings = 2;
    user.isOnline = true;
    user.lastSeenAt = QDateTime(QDate(2025, 1, 2), QTime(10, 0), Qt::UTC);
    user.supportTierId = QStringLiteral("gold");
    user.supportTierCents = 500;
    user.supportTierUpdatedAt = QDateTime(QDate(2025, 1, 3), QTime(10, 0), Qt::UTC);
    user.supportBadgeIds = {QStringLiteral("heart"), QStringLiteral("star")};
    return user;
}

TEST_F(AppUserTest, twoRecordsAreEqualOnlyWhenEveryFieldIs)
{
    const AppUser base = fullUser();
    AppUser same = fullUser();
    // The same instant in another time zone must change neither equality nor the hash.
    same.createdAt = base.createdAt.toLocalTime();  // the same instant
    EXPECT_EQ(base, same);
    EXPECT_EQ(qHash(base), qHash(same));

    using Change = std::function<void(AppUser&)>;
    // Each entry changes one field of a new full record. An absent photo and an empty one are both
    // tried, a date moves by a single millisecond, and the lists are changed in order as well as
    // in length.
    const std::vector<std::pair<const char*, Change>> changes{
        {"uid", [](AppUser& u) { u.uid = "u2"; }},
        {"email", [](AppUser& u) { u.email.clear(); }},
        {"displayName", [](AppUser& u) { u.displayName = "Jano"; }},
        {"photoUrl absent", [](AppUser& u) { u.photoUrl.reset(); }},
        {"photoUrl empty", [](AppUser& u) { u.photoUrl = QString(); }},
        {"createdAt", [](AppUser& u) { u.createdAt = u.createdAt.addMSecs(1); }},
        {"bio", [](AppUser& u) { u.bio.reset(); }},
        {"phoneNumber", [](AppUser& u) { u.phoneNumber = "+420"; }},
        {"telegram", [](AppUser& u) { u.telegram = "x"; }},
        {"instagram", [](AppUser& u) { u.instagram = "x"; }},
        {"facebook", [](AppUser& u) { u.facebook = "x"; }},
        {"website", [](AppUser& u) { u.website = "x"; }},
        {"otherContact", [](AppUser& u) { u.otherContact = "x"; }},
        {"climbProfiles order", [](AppUser& u) { u.climbProfiles = {"b", "a"}; }},
        {"trainingDurationSeconds", [](AppUser& u) { u.trainingDurationSeconds = 61; }},
        {"completedTrainings absent", [](AppUser& u) { u.completedTrainings.reset(); }},
        {"isOnline", [](AppUser& u) { u.isOnline = false; }},
        {"lastSeenAt", [](AppUser& u) { u.lastSeenAt.reset(); }},
        {"supportTierId", [](AppUser& u) { u.supportTierId = "silver"; }},
        {"supportTierCents", [](AppUser& u) { u.supportTierCents = 0; }},
        {"supportTierUpdatedAt", [](AppUser& u) { u.supportTierUpdatedAt.reset(); }},
        {"supportBadgeIds order", [](AppUser& u) { u.supportBadgeIds = {"star", "heart"}; }},
        {"supportBadgeIds one more", [](AppUser& u) { u.supportBadgeIds.append("x"); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        AppUser other = fullUser();
        change(other);
        EXPECT_NE(base, other);
        // A hash may in general collide for unequal records. Asking for different values here
        // shows that each changed field takes part in it.
        EXPECT_NE(qHash(base), qHash(other));
    }
    // Moving an entry from one list to the other is a different record with a different hash.
    AppUser moved = fullUser();
    // Read one after the other, both records' lists give a, b, heart, star; only the border
    // between them has moved. A hash that ran the two lists together without marking where one
    // ends would come out the same.
    moved.climbProfiles.append("heart");
    moved.supportBadgeIds.removeFirst();
    EXPECT_NE(base, moved);
    EXPECT_NE(qHash(base), qHash(moved));
}

TEST_F(AppUserTest, aDocumentReadAgainUnchangedIsAnEqualRecord)
{
    // createdAt is given because a missing one would be filled with the time of reading, and
    // equality would then depend on the clock.
    const ValueMap document{{"uid", "u1"}, {"displayName", "jana"}, {"createdAt", Timestamp{1735725600, 0}},
                            {"lastSeenAt", Timestamp{1735725700, 0}}, {"supportBadgeIds", Value::list({"a", "b"})}};
    EXPECT_EQ(AppUser::fromMap(document), AppUser::fromMap(document));
    EXPECT_EQ(qHash(AppUser::fromMap(document)), qHash(AppUser::fromMap(document)));
    ValueMap reordered = document;
    // The same two badges in another order make a different record, so a reordered list counts as
    // a change.
    reordered.insert("supportBadgeIds", Value::list({"b", "a"}));
    EXPECT_NE(AppUser::fromMap(document), AppUser::fromMap(reordered));
}

}  // namespace
