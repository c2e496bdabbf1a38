// Who a search finds: the people-search matching and search words, the reads a query makes, and
// the users directory's filter, on tables of cases.
#include "core/social/people/DirectoryFilter.h"
#include "core/social/people/PeopleMatching.h"
#include "core/social/people/PeopleQueries.h"
#include "core/social/people/PersonAvatar.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

struct MatchCase {
    const char* name;
    const char* email;
    const char* query;
    bool matches;
};

TEST(PersonMatches, followsWordBeginningsAccentsAndTheEmail)
{
    const MatchCase cases[] = {
        {"Žltá Líška", "", "lis zl", true},          // word beginnings, any order, accents ignored
        {"Žltá Líška", "", "ta", false},             // only beginnings count
        {"Žltá Líška", "", "ŽLTÁ", true},            // case and accents both ways
        {"Someone Else", "zlta.liska@example.com", "zlta.l", true},  // the e-mail begins with the query
        {"Someone Else", "Zlta.Liska@example.com", "ZLTA.L", true},  // the e-mail's case is ignored
        {"Someone Else", "x.zlta@example.com", "zlta", false},       // the e-mail must begin with it
        {"Horná-Dolná", "", "dolna", true},          // a hyphen splits words
        {"Horná-Dolná", "", "horna dol", true},
        {"Horná-Dolná", "", "horna-dolna", true},    // the query splits the same way
        {"Anna Nováková", "", "an an", true},        // one name word serves several query words
        {"Anna Nováková", "", "nov x", false},       // every query word must begin a name word
        {"Anna Nováková", "", "   ", true},          // a blank query matches everybody
        {"Anna Nováková", "", "", true},
        {"Anna Nováková", "", "...", true},          // punctuation only: no words, a match
        {"Anna Nováková", "", "  nov  ", true},      // trimmed
        {"Straße Kletterer", "", "strasse", true},   // ß is ss
        {"Peter 2nd", "", "2n", true},               // digits are word characters
        {"", "", "an", false},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(personMatches(QString::fromUtf8(c.name), QString::fromUtf8(c.email), QString::fromUtf8(c.query)), c.matches)
            << c.name << " / " << c.email << " / '" << c.query << "'";
    }
}

TEST(PeopleSearchWords, normalisesSplitsDropsShortPiecesAndCutsLongOnes)
{
    const struct {
        const char* text;
        QStringList words;
    } cases[] = {
        {"Žltá Líška", {"zlta", "liska"}},
        {"Horná-Dolná", {"horna", "dolna"}},
        {"a bc d", {"bc"}},                                             // pieces of one character left out
        {"Kletterweltmeisterin", {"kletterweltm"}},                    // cut to 12
        {"jana jana", {"jana", "jana"}},                                // repeats kept, in order
        {"...", {}},
        {"Straße", {"strasse"}},
    };
    for (const auto& c : cases) EXPECT_EQ(peopleSearchWords(QString::fromUtf8(c.text)), c.words) << c.text;
}

using Kind = PeopleRead::Kind;

TEST(PeopleSearchReads, planTheNamePrefixesTheLongestKeyAndAWholeEmailAddress)
{
    const struct {
        const char* query;
        std::vector<PeopleRead> reads;
    } cases[] = {
        {"j", {}},                                                    // under 2 characters: nothing read
        {"  j  ", {}},
        {"ja", {{Kind::namePrefix, "ja", 15}, {Kind::namePrefix, "Ja", 15}, {Kind::searchKey, "ja", 20}}},
        {"Jan", {{Kind::namePrefix, "Jan", 15}, {Kind::searchKey, "jan", 20}}},  // no whole address: no e-mail read
        {" jana nov ",  // a space: no e-mail read; the longest word, the first of equal length
         {{Kind::namePrefix, "jana nov", 15}, {Kind::namePrefix, "Jana nov", 15}, {Kind::searchKey, "jana", 20}}},
        {"..", {{Kind::namePrefix, "..", 15}}},                       // punctuation: no search-key read
        {"...", {{Kind::namePrefix, "...", 15}}},
        {"kletterweltmeister",  // a word longer than 12 is looked up by its first 12 letters
         {{Kind::namePrefix, "kletterweltmeister", 15}, {Kind::namePrefix, "Kletterweltmeister", 15},
          {Kind::searchKey, "kletterweltm", 20}}},
        {"Žo", {{Kind::namePrefix, "Žo", 15}, {Kind::searchKey, "zo", 20}}},
        {"JANA.N", {{Kind::namePrefix, "JANA.N", 15}, {Kind::searchKey, "jana", 20}}},
        {" Jana.N@Example.com ",  // a whole address, lower-cased, looked up apart from the names
         {{Kind::namePrefix, "Jana.N@Example.com", 15}, {Kind::searchKey, "example", 20},
          {Kind::emailAddress, "jana.n@example.com", 10}}},
        {"a@b", {{Kind::namePrefix, "a@b", 15}, {Kind::namePrefix, "A@b", 15}, {Kind::emailAddress, "a@b", 10}}},
        {"jana@", {{Kind::namePrefix, "jana@", 15}, {Kind::namePrefix, "Jana@", 15}, {Kind::searchKey, "jana", 20}}},
        {"@example.com", {{Kind::namePrefix, "@example.com", 15}, {Kind::searchKey, "example", 20}}},
        {"jana @example.com",  // a space: no address
         {{Kind::namePrefix, "jana @example.com", 15}, {Kind::namePrefix, "Jana @example.com", 15},
          {Kind::searchKey, "example", 20}}},
    };
    for (const auto& c : cases) EXPECT_EQ(peopleSearchReads(QString::fromUtf8(c.query)), c.reads) << c.query;
}

TEST(DirectorySearchReads, areTheTrimmedQueryAndItsCapitalisedForm)
{
    EXPECT_TRUE(directorySearchReads(QStringLiteral("a")).empty());
    EXPECT_TRUE(directorySearchReads(QStringLiteral(" a ")).empty());
    EXPECT_EQ(directorySearchReads(QStringLiteral("jan ")),
              (std::vector<PeopleRead>{{Kind::namePrefix, "jan", 30}, {Kind::namePrefix, "Jan", 30}}));
    EXPECT_EQ(directorySearchReads(QStringLiteral("Jan")), (std::vector<PeopleRead>{{Kind::namePrefix, "Jan", 30}}));
    EXPECT_EQ(directorySearchReads(QStringLiteral("ľubo")),
              (std::vector<PeopleRead>{{Kind::namePrefix, "ľubo", 30}, {Kind::namePrefix, "Ľubo", 30}}));
    // A whole address is also looked up, lower-cased; part of one is not.
    EXPECT_EQ(directorySearchReads(QStringLiteral(" Beata@Example.com")),
              (std::vector<PeopleRead>{{Kind::namePrefix, "Beata@Example.com", 30},
                                       {Kind::emailAddress, "beata@example.com", 10}}));
    EXPECT_EQ(directorySearchReads(QStringLiteral("beata@")),
              (std::vector<PeopleRead>{{Kind::namePrefix, "beata@", 30}, {Kind::namePrefix, "Beata@", 30}}));
}

AppUser directoryUser(const char* uid, const char* name, const char* email = "")
{
    AppUser user;
    user.uid = QString::fromUtf8(uid);
    user.displayName = QString::fromUtf8(name);
    user.email = QString::fromUtf8(email);
    return user;
}

QStringList directoryUids(const std::vector<AppUser>& users)
{
    QStringList uids;
    for (const AppUser& user : users) uids << user.uid;
    return uids;
}

TEST(DirectoryFilter, filtersByTheRawLowerCasedTextThenAddsNewServerMatchesSortedByName)
{
    // The loaded page in the server's order (by stored name: capitals first).
    const std::vector<AppUser> loaded{directoryUser("a", "Adam Smith", "adam@example.com"),
                                      directoryUser("j", "Jan", "jan@example.com"),
                                      directoryUser("k", "Jana Kováčová", "jk@example.com"),
                                      directoryUser("z", "zuzana", "zz@mail.org")};
    // Server matches for "Jan": one loaded already (with a newer record), two beyond the page.
    const std::vector<AppUser> results{directoryUser("k", "Jana Kováčová", "new@example.com"),
                                       directoryUser("b", "Jan Beyond", "b@example.com"),
                                       directoryUser("x", "Janko", "x@example.com")};
    const struct {
        const char* typed;
        QStringList uids;
    } cases[] = {
        {"", {"a", "j", "k", "z"}},              // nothing typed: the loaded users unchanged
        {"jan", {"j", "b", "k", "x"}},           // the same user found both ways listed once, all by name
        {"JAN", {"j", "b", "k", "x"}},           // case ignored
        {"jan ", {"b"}},                         // a trailing space: "Jan" alone is not shown, "Jan Beyond" is
        {" jan", {}},                            // a leading space is looked for too
        {"example", {"a", "j", "b", "k", "x"}},  // e-mails count
        {"mail.org", {"z"}},
        {"zuz", {"z"}},
        {"nobody", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(directoryUids(filterDirectory(loaded, results, QString::fromUtf8(c.typed))), c.uids) << "'" << c.typed << "'";
    }
    // The loaded record wins over the server's copy of the same user.
    const auto shown = filterDirectory(loaded, results, QStringLiteral("jana"));
    ASSERT_EQ(directoryUids(shown), (QStringList{"k"}));
    EXPECT_EQ(shown.front().email, QStringLiteral("jk@example.com"));
}

TEST(DirectoryFilter, sortsByLowerCasedNameCodeUnitByCodeUnit)
{
    std::vector<AppUser> users{directoryUser("1", "beta"), directoryUser("2", "Alfa"), directoryUser("3", "Ádám"),
                               directoryUser("4", "alfa"), directoryUser("5", "Zeta")};
    sortByLowerName(users);
    // "á" sorts after every ASCII letter; equal names keep their order.
    EXPECT_EQ(directoryUids(users), (QStringList{"2", "4", "1", "5", "3"}));
}

TEST(PersonInitial, isTheFirstCharacterUpperCasedOrAQuestionMark)
{
    EXPECT_EQ(personInitialOf(QStringLiteral("  žofia")), QStringLiteral("Ž"));
    EXPECT_EQ(personInitialOf(QStringLiteral("Jana Nováková")), QStringLiteral("J"));
    EXPECT_EQ(personInitialOf(QStringLiteral("   ")), QStringLiteral("?"));
    EXPECT_EQ(personInitialOf(QString()), QStringLiteral("?"));
    EXPECT_EQ(personInitialOf(QString::fromUtf8("𝒜lex")), QString::fromUtf8("𝒜"));
}

}  // namespace
}  // namespace vrex::testing
