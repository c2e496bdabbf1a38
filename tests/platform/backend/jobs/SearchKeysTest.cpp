// People-search keys: what a display name gives, and the job that keeps them on user records.
#include "platform/backend/jobs/SearchKeys.h"
#include "tests/platform/backend/jobs/JobsFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using backend::jobs::normalizedForSearch;
using backend::jobs::searchKeysOf;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

TEST(SearchKeys, namesBecomeThePrefixesOfTheirNormalisedWords)
{
    struct Case {
        const char* name;
        QString displayName;
        QStringList keys;
    };
    const std::vector<Case> cases{
        {"accents go, case goes, words split", QStringLiteral("Žltá Líška"),
         {"zl", "zlt", "zlta", "li", "lis", "lisk", "liska"}},
        {"any non-letter separates words", QStringLiteral("Horná-Dolná"),
         {"ho", "hor", "horn", "horna", "do", "dol", "doln", "dolna"}},
        {"one-letter words give nothing", QStringLiteral("J. R. Ab"), {"ab"}},
        {"ß becomes ss", QStringLiteral("Großer"), {"gr", "gro", "gros", "gross", "grosse", "grosser"}},
        {"a long word stops at 12", QStringLiteral("Schwarzenegger1234"),
         {"sc", "sch", "schw", "schwa", "schwar", "schwarz", "schwarze", "schwarzen", "schwarzene", "schwarzeneg",
          "schwarzenegg"}},
        {"digits are part of words", QStringLiteral("Route66"), {"ro", "rou", "rout", "route", "route6", "route66"}},
        {"a key is kept once", QStringLiteral("Anna Annabel"), {"an", "ann", "anna", "annab", "annabe", "annabel"}},
        {"letters outside the table are only lower-cased", QStringLiteral("Ωμέγα Ян"), {"ωμ", "ωμέ", "ωμέγ", "ωμέγα", "ян"}},
        {"no name, no keys", QString(), {}},
        {"punctuation only, no keys", QStringLiteral("-- ! --"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(searchKeysOf(c.displayName), c.keys);
    }
}

TEST(SearchKeys, normalisationCoversTheWholeAccentTable)
{
    EXPECT_EQ(normalizedForSearch(QStringLiteral("ÁÀÂÄÃÅĀĂĄÆáàâäãåāăąæ")), QString(20, QLatin1Char('a')));
    EXPECT_EQ(normalizedForSearch(QStringLiteral("ČĆÇĈĊĎĐÉĚĘĖÍİıĽĹŁĻŇÑŅÓŐØŌŔŘŖŠŚŞȘŤŢȚÚŮŰŲÝŸŽŹŻ")),
              QStringLiteral("cccccddeeeeiiillllnnnoooorrrsssstttuuuuyyzzz"));
    // Text outside the basic plane survives as it is (a pair is one character).
    EXPECT_EQ(normalizedForSearch(QString::fromUtf8("A\xF0\x9F\xA7\x97")), QString::fromUtf8("a\xF0\x9F\xA7\x97"));
}

TEST(SearchKeys, aHugeNameGivesABoundedList)
{
    QString name;
    for (int i = 0; i < 1000; ++i) name += QStringLiteral("w%1x ").arg(i);
    EXPECT_EQ(searchKeysOf(name).size(), backend::jobs::kMaxSearchKeys);
}

class SearchKeysJobTest : public JobsTest {
protected:
    ValueList keysOf(const QString& uid)
    {
        const ValueMap record = stored("users/" + uid).value_or(ValueMap{});
        const auto* keys = record.value("searchKeys").toList();
        return keys ? *keys : ValueList{};
    }
    // Writes the profile as its signed-in owner and waits until the job has had its turns.
    void writeProfile(const QString& uid, const ValueMap& fields)
    {
        awaitTask(db().doc("users/" + uid).set(fields, firestore::SetOptions::merge()));
        drainEvents();
    }
};

TEST_F(SearchKeysJobTest, theKeysFollowTheDisplayName)
{
    const QString uid = signInAs(QStringLiteral("jana"));
    writeProfile(uid, {{"displayName", "Jana Nováková"}});
    ASSERT_TRUE(runUntil([&] { return !keysOf(uid).empty(); }));
    EXPECT_EQ(keysOf(uid), (ValueList{"ja", "jan", "jana", "no", "nov", "nova", "novak", "novako", "novakov", "novakova"}));

    writeProfile(uid, {{"displayName", "Jana Ďurová"}});
    ASSERT_TRUE(runUntil([&] { return keysOf(uid).size() == 8; }));
    EXPECT_EQ(keysOf(uid), (ValueList{"ja", "jan", "jana", "du", "dur", "duro", "durov", "durova"}));

    // Without a name the keys go too.
    writeProfile(uid, {{"displayName", firestore::FieldValue::deleteField()}});
    ASSERT_TRUE(runUntil([&] { return keysOf(uid).empty(); }));
    EXPECT_TRUE(stored("users/" + uid)->contains("searchKeys"));
}

TEST_F(SearchKeysJobTest, writesThatKeepTheNameWriteNoKeys)
{
    const QString uid = signInAs(QStringLiteral("jana"));
    writeProfile(uid, {{"displayName", "Jana"}});
    ASSERT_TRUE(runUntil([&] { return !keysOf(uid).empty(); }));
    drainEvents();
    const int settled = commitsOf("users/" + uid);

    // Presence and profile edits that keep the name: the client's write is the only one.
    writeProfile(uid, {{"isOnline", true}, {"bio", "Boulders"}});
    EXPECT_EQ(commitsOf("users/" + uid), settled + 1);
    writeProfile(uid, {{"displayName", "Jana"}});
    EXPECT_EQ(commitsOf("users/" + uid), settled + 2);

    // A record with no name and no keys stays without the field.
    const QString petr = signInAs(QStringLiteral("petr"));
    writeProfile(petr, {{"bio", "hi"}});
    EXPECT_FALSE(stored("users/" + petr)->contains("searchKeys"));
}

TEST_F(SearchKeysJobTest, twoQuickRenamesEndWithTheKeysOfTheLastName)
{
    const QString uid = signInAs(QStringLiteral("jana"));
    // Both writes commit before either job runs; each job reads the record as it is then.
    server().commit({firestore::Write::set("users/" + uid, {{"displayName", "Eva"}})}, firestore::embedded::Auth::server());
    server().commit({firestore::Write::set("users/" + uid, {{"displayName", "Ida"}})}, firestore::embedded::Auth::server());
    ASSERT_TRUE(runUntil([&] { return !keysOf(uid).empty(); }));
    drainEvents();
    EXPECT_EQ(keysOf(uid), (ValueList{"id", "ida"}));
}

}  // namespace
}  // namespace vrex::testing
