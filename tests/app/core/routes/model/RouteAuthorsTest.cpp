// A route's authors as one list from its stored creator and co-author lists.
#include "core/routes/RouteAuthors.h"

#include "core/routes/ClimbingRoute.h"

#include <cmath>

#include <gtest/gtest.h>

namespace vrex {
namespace {

// `ids` and `names` are parallel lists matched by position, and they may differ in length. The
// creator is stored apart from them.
struct AuthorsCase {
    const char* label;
    QStringList ids;
    QStringList names;
    QString creatorId;
    QString creatorName;
    std::vector<AuthorRef> authors;
};

// The ids decide how many co-authors come out; names only fill in. With ids b, c, d and the single
// name "Bea", c and d appear with empty names, while a surplus name has no id to belong to and is
// lost. The creator is left out only when both id and name are empty.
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

// Positions count in the joined list, where the creator holds 0, so position p means index p - 1
// in the stored lists. Position 2 of b, c removes c at index 1; if only "Bea" is stored, there is
// no name at index 1 and the names stay as they are.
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
        // Kept to show that the removal works on its own copy and leaves the caller's lists
        // untouched.
        const CoAuthorLists before = c.lists;
        EXPECT_EQ(withoutCoAuthorAt(c.lists, c.position), c.rest);
        EXPECT_EQ(c.lists, before);
    }
    // The parentheses around the expected value keep the commas inside its braces from splitting
    // the macro's arguments.
    EXPECT_EQ(withCoAuthor({{"b"}, {"Bea"}}, {"c", "Cyril"}), (CoAuthorLists{{"b", "c"}, {"Bea", "Cyril"}}));
    // The names are first brought to the length of the ids. Without the empty filler "Cyril" would
    // land at index 0 and become the name of b.
    EXPECT_EQ(withCoAuthor({{"b"}, {}}, {"c", "Cyril"}), (CoAuthorLists{{"b", "c"}, {"", "Cyril"}}));
    // A name with no id is cut off before the new pair is added; otherwise "stray" would become
    // the name of c.
    EXPECT_EQ(withCoAuthor({{}, {"stray"}}, {"c", "Cyril"}), (CoAuthorLists{{"c"}, {"Cyril"}}));
}

}  // namespace
}  // namespace vrex

namespace vrex {
namespace {

// Stands in for the translated label; the composer calls it with the number of names left out.
QString moreOf(int count)
{
    return QStringLiteral("and %1 more").arg(count);
}

TEST(RouteAuthorsTest, composesNamesWithTheAndWordOrTheMoreLabelOfThoseLeftOut)
{
    struct Case {
        const char* label;
        QStringList names;
        int max;
        QString text;
    };
    // With three names and a max of 2, the first two are joined by a comma and the label gets 3 -
    // 2 = 1. The and-word then does not appear from the composer, only from the label's own text.
    // The word is passed without blanks, so the composer sets them around it.
    const Case cases[] = {
        {"no names", {}, 0, ""},
        {"one name alone", {"Anna"}, 1, "Anna"},
        {"two names with the and-word", {"Anna", "Bob"}, 2, "Anna and Bob"},
        {"three names: commas, then the and-word", {"Anna", "Bob", "Cyril"}, 3, "Anna, Bob and Cyril"},
        {"one left out: the more label", {"Anna", "Bob", "Cyril"}, 2, "Anna, Bob and 1 more"},
        {"a max above the count shows all", {"Anna", "Bob"}, 5, "Anna and Bob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(composeAuthors(c.names, QStringLiteral("and"), moreOf, c.max), c.text);
    }
}

TEST(RouteAuthorsTest, fitsTheMostNamesWhoseTextIsNotWiderThanTheRoomButAlwaysTheFirst)
{
    // The callback returns the width of the text made with n names, here 10 for each, so 40 is
    // just enough for four and 39.5 leaves three.
    const auto tenPerName = [](int n) { return 10.0 * n; };
    EXPECT_EQ(namesThatFit(4, tenPerName, 40), 4);
    EXPECT_EQ(namesThatFit(4, tenPerName, 39.5), 3);
    EXPECT_EQ(namesThatFit(4, tenPerName, 5), 1) << "the first name shows even when it does not fit";
    // Any comparison with NaN is false, so the check must ask whether the width fits. Asking
    // whether it is too wide would let the third name in.
    EXPECT_EQ(namesThatFit(3, [](int n) { return n == 3 ? std::nan("") : 1.0; }, 100), 2)
        << "a width that is not a number does not fit";
    // The first name is forced in only when there is one: a count of zero stays zero, however much
    // room there is.
    EXPECT_EQ(namesThatFit(0, tenPerName, 100), 0);
}

TEST(RouteAuthorsTest, aFirstNameIsTheCapitalisedNameCutBeforeItsFirstBlank)
{
    // Leading blanks must go before the cut, or the first blank would be at index 0 and the name
    // would come out empty.
    EXPECT_EQ(authorFirstName(QStringLiteral("  jana   novak ")), QStringLiteral("Jana"));
    EXPECT_EQ(authorFirstName(QStringLiteral("ada")), QStringLiteral("Ada"));
    EXPECT_EQ(authorFirstName(QString()), QString());
}

TEST(RouteAuthorsTest, aRoutesAuthorsAreItsCreatorThenItsCoAuthors)
{
    ClimbingRoute route;
    route.creatorId = QStringLiteral("a");
    route.creatorName = QStringLiteral("Ada");
    route.coAuthorIds = {QStringLiteral("b"), QStringLiteral("c")};
    // One name for two ids, so the route's own lists take the same padding rule as the bare lists
    // above.
    route.coAuthorNames = {QStringLiteral("Bea")};
    EXPECT_EQ(authorsOf(route), (std::vector<AuthorRef>{{"a", "Ada"}, {"b", "Bea"}, {"c", ""}}));
}

}  // namespace
}  // namespace vrex
