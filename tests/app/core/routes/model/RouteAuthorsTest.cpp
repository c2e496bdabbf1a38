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

namespace vrex {
namespace {

TEST(RouteAuthorsTest, removingTakesTheEntryBeforeTheAuthorsPositionAndTheNameOnlyWhereThereIsOne)
{
    struct Case {
        const char* label;
        CoAuthorLists lists;
        int position;
        CoAuthorLists rest;
    };
    const Case cases[] = {
        {"first co-author", {{"b", "c"}, {"Bea", "Cyril"}}, 1, {{"c"}, {"Cyril"}}},
        {"last co-author", {{"b", "c"}, {"Bea", "Cyril"}}, 2, {{"b"}, {"Bea"}}},
        {"a co-author without a stored name keeps the names", {{"b", "c"}, {"Bea"}}, 2, {{"b"}, {"Bea"}}},
        {"the creator's position changes nothing", {{"b"}, {"Bea"}}, 0, {{"b"}, {"Bea"}}},
        {"past the end changes nothing", {{"b"}, {"Bea"}}, 3, {{"b"}, {"Bea"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const CoAuthorLists before = c.lists;
        EXPECT_EQ(withoutCoAuthorAt(c.lists, c.position), c.rest);
        EXPECT_EQ(c.lists, before);
    }
    EXPECT_EQ(withCoAuthor({{"b"}, {"Bea"}}, {"c", "Cyril"}), (CoAuthorLists{{"b", "c"}, {"Bea", "Cyril"}}));
    EXPECT_EQ(withCoAuthor({{"b"}, {}}, {"c", "Cyril"}), (CoAuthorLists{{"b", "c"}, {"", "Cyril"}}));
    EXPECT_EQ(withCoAuthor({{}, {"stray"}}, {"c", "Cyril"}), (CoAuthorLists{{"c"}, {"Cyril"}}));
}

}  // namespace
}  // namespace vrex
