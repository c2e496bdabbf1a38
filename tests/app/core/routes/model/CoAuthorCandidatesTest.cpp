// Who the co-author sheet may offer: the follow lists joined in order, the signed-in user and the
// route's authors left out, and the name query.
#include "core/routes/CoAuthorCandidates.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// One row of the table: the two follow lists go in as stored, and `offered` is compared as a list,
// so a right set in the wrong order fails too.
struct CandidatesCase {
    const char* label;
    QStringList following;
    QStringList followers;
    QString me;
    QString creatorId;
    QStringList coAuthorIds;
    QStringList offered;
};

TEST(CoAuthorCandidatesTest, offersFollowedThenFollowersOnceWithoutTheUserOrTheRoutesAuthors)
{
    // In the administrator row `me` is "admin" and owns nothing, so only the exclusions act:
    // "owner" falls out as the creator, "a" as a co-author, and "b" from the followers is what
    // remains. In the rows where `me` is also the creator, both rules hit the same id.
    const CandidatesCase cases[] = {
        {"followed first, then followers not yet listed", {"b", "a"}, {"c", "a", "d"}, "me", "me", {},
         {"b", "a", "c", "d"}},
        {"both ways is listed once", {"a"}, {"a"}, "me", "me", {}, {"a"}},
        {"the signed-in user never, even when following themselves", {"me", "a"}, {"me"}, "me", "x", {}, {"a"}},
        {"the creator and current co-authors never", {"cr", "a", "co1"}, {"co2", "b"}, "me", "cr", {"co1", "co2"},
         {"a", "b"}},
        {"an administrator on someone else's route: the creator is left out too", {"owner", "a"}, {"b"}, "admin",
         "owner", {"a"}, {"b"}},
        {"nobody to add", {"cr"}, {"co"}, "me", "cr", {"co"}, {}},
        {"no follows", {}, {}, "me", "me", {}, {}},
        {"signed out: no id of one's own", {}, {}, "", "cr", {}, {}},
    };
    for (const CandidatesCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The user's own id is passed apart from the exclusions, which cover just the creator and
        // the co-authors. Dropping either argument would let somebody through.
        EXPECT_EQ(coAuthorCandidates(c.following, c.followers, c.me, coAuthorExclusions(c.creatorId, c.coAuthorIds)),
                  c.offered);
    }
}

TEST(CoAuthorCandidatesTest, theQueryIsTrimmedLowerCasedAndFoundAnywhereInTheName)
{
    struct Case {
        const char* search;
        const char* name;
        bool listed;
    };
    // An empty or blank query lists everybody. "  NOV " becomes "nov", which is found inside
    // "Nováková", while "nova" misses because á is not a.
    const Case cases[] = {
        {"", "Jana Nováková", true},
        {"   ", "Jana Nováková", true},
        {"  NOV ", "Jana Nováková", true},
        {"ková", "Jana Nováková", true},
        {"nova", "Jana Nováková", false},  // accents count
        {"peter", "Jana Nováková", false},
        {"jana n", "Jana Nováková", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        // Only the query goes through `coAuthorQueryOf`; the name is handed over with its
        // capitals, so the match itself has to cope with them.
        EXPECT_EQ(coAuthorNameMatches(QString::fromUtf8(c.name), coAuthorQueryOf(QString::fromUtf8(c.search))), c.listed);
    }
}

}  // namespace
}  // namespace vrex
