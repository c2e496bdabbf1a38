// A route's authors as one list from its stored creator and co-author lists.
#include "core/routes/RouteAuthors.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

struct AuthorsCase {
    const char* label;
    QStringList ids;
    QStringList names;
    QString creatorId;
    QString creatorName;
    std::vector<AuthorRef> authors;
};

TEST(RouteAuthorsTest, listsTheCreatorFirstThenEveryCoAuthorIdWithTheNameAtItsPosition)
{
    const AuthorsCase cases[] = {
        {"creator and two co-authors", {"b", "c"}, {"Bea", "Cyril"}, "a", "Ada",
         {{"a", "Ada"}, {"b", "Bea"}, {"c", "Cyril"}}},
        {"no creator, no co-authors", {}, {}, "", "", {}},
        {"creator without a name", {}, {}, "a", "", {{"a", ""}}},
        {"creator with a name only", {"b"}, {"Bea"}, "", "Ada", {{"", "Ada"}, {"b", "Bea"}}},
        {"a blank creator still counts: only empty texts leave it out", {}, {}, " ", "", {{" ", ""}}},
        {"no creator: the co-authors alone", {"b", "c"}, {"Bea", "Cyril"}, "", "", {{"b", "Bea"}, {"c", "Cyril"}}},
        {"names shorter than ids: empty names for the rest", {"b", "c", "d"}, {"Bea"}, "a", "Ada",
         {{"a", "Ada"}, {"b", "Bea"}, {"c", ""}, {"d", ""}}},
        {"names longer than ids: the extra names are dropped", {"b"}, {"Bea", "Cyril"}, "a", "Ada",
         {{"a", "Ada"}, {"b", "Bea"}}},
        {"empty co-author ids are kept", {"", "c"}, {"Nobody", "Cyril"}, "a", "Ada",
         {{"a", "Ada"}, {"", "Nobody"}, {"c", "Cyril"}}},
    };
    for (const AuthorsCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(authorsFrom(c.ids, c.names, c.creatorId, c.creatorName), c.authors);
    }
}

}  // namespace
}  // namespace vrex
