// The profiles' list of created routes: its search and sorts over route documents, the card a made
// route gets from its document, and the list itself (the bar, the rows in batches, nothing found).
#include "core/profile/CreatedRouteFilter.h"
#include "core/profile/widgets/FilteredCreatedList.h"
#include "core/profile/widgets/MadeRouteRows.h"
#include "core/profile/widgets/RouteListFilters.h"
#include "core/widgets/controls/SearchField.h"
#include "tests/app/core/profile/ProfileCoreFixture.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::Timestamp;
using firestore::Value;
using firestore::ValueMap;
using profile::RouteListSort;

// The wall id goes into the path and, unless the fields already carry one, into the wallId field;
// a caller's own field wins there while the path keeps the parameter. The fields come by value, so
// the insertion leaves the caller's map alone.
firestore::DocumentSnapshot createdDoc(const QString& id, ValueMap fields, const QString& wallId = QStringLiteral("w1"))
{
    if (!fields.contains(QStringLiteral("wallId"))) fields.insert(QStringLiteral("wallId"), wallId);
    // No Firestore instance stands behind the reference, so tests can read a snapshot's id and
    // data but not fetch or write through it.
    return firestore::DocumentSnapshot(
        firestore::DocumentReference(nullptr, QStringLiteral("walls/") + wallId + QStringLiteral("/routes/") + id),
        std::optional<ValueMap>(fields), firestore::SnapshotMetadata{});
}

// A larger day is a newer route. The day must lie within 1 to 31, or the QDate is invalid.
Value createdAt(int day)
{
    return Timestamp::fromDateTime(QDateTime(QDate(2026, 5, day), QTime(10, 0), Qt::UTC));
}

QStringList createdIds(const std::vector<firestore::DocumentSnapshot>& docs)
{
    QStringList ids;
    for (const auto& doc : docs) ids << doc.id();
    return ids;
}

// As the made-routes query delivers them: newest first, those without a creation time at the end.
std::vector<firestore::DocumentSnapshot> createdSample()
{
    return {
        createdDoc(QStringLiteral("c"), ValueMap{{"name", "Crimp line"}, {"grade", "7A"}, {"createdAt", createdAt(3)}}),
        createdDoc(QStringLiteral("a"), ValueMap{{"name", "Arete"}, {"grade", "6A"}, {"createdAt", createdAt(2)}}),
        createdDoc(QStringLiteral("e"), ValueMap{{"name", "Easy crimp"}, {"grade", "  "}, {"createdAt", createdAt(1)}}),
        // The server has not set the time yet.
        createdDoc(QStringLiteral("b"), ValueMap{{"name", "Pending"}, {"grade", "?"}}),
        // A time stored as text reads as absent.
        createdDoc(QStringLiteral("d"), ValueMap{{"name", "Dyno"}, {"grade", "V4"}, {"createdAt", "yesterday"}}),
    };
}

// Untimed routes count as the oldest: b and d come last under newest and first under oldest.
// Ungraded ones, e and b, close the list in both grade sorts. Between equal times the delivered
// order holds, so b stays before d both ways, and oldest is not simply newest turned round, which
// would begin with d, b.
TEST(CreatedRouteFilterTest, eachSortOrdersTheRoutesWithUntimedAndUngradedOnesAtTheirEnd)
{
    // Font and V grades are ranked on one scale: the stored V4 falls between 6A and 7A, so hardest
    // gives c, d, a and easiest a, d, c.
    const struct {
        RouteListSort sort;
        QStringList expected;
    } cases[] = {
        {RouteListSort::newest, {"c", "a", "e", "b", "d"}},
        {RouteListSort::oldest, {"b", "d", "e", "a", "c"}},
        {RouteListSort::hardest, {"c", "d", "a", "e", "b"}},
        {RouteListSort::easiest, {"a", "d", "c", "e", "b"}},
        // An order without a rule of its own here sorts as newest.
        {RouteListSort::mostAttempts, {"c", "a", "e", "b", "d"}},
    };
    std::vector<firestore::DocumentSnapshot> reversed = createdSample();
    std::reverse(reversed.begin(), reversed.end());
    for (const auto& c : cases) {
        EXPECT_EQ(createdIds(profile::shownCreatedRoutes(createdSample(), QString(), c.sort)), c.expected)
            << static_cast<int>(c.sort);
        // Time sorts do not depend on the delivered order for routes with distinct times.
        if (c.sort == RouteListSort::oldest) {
            // The first two are the untimed b and d, whose order follows the delivery and may
            // differ here; from the third on, e, a, c must come out as before.
            EXPECT_EQ(createdIds(profile::shownCreatedRoutes(reversed, QString(), c.sort)).mid(2), c.expected.mid(2));
        }
    }
}

TEST(CreatedRouteFilterTest, theQueryMatchesTheNameAndTheGradeInBothScales)
{
    const struct {
        const char* query;
        QStringList expected;
    } cases[] = {
        {"", {"c", "a", "e", "b", "d"}},
        {"    ", {"c", "a", "e", "b", "d"}},
        {"  CRIMP ", {"c", "e"}},
        {"v4", {"d"}},          // as stored
        {"6b/6b+", {"d"}},      // a V grade by its Font label
        {"v6", {"c"}},          // a Font grade by its V label
        {"7a", {"c"}},
        {"?", {"b"}},           // an unknown grade as written
        {"line 7a", {"c"}},     // name and grade in one text
        {"overhang", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(createdIds(profile::shownCreatedRoutes(createdSample(), QString::fromUtf8(c.query), RouteListSort::newest)),
                  c.expected)
            << c.query;
    }
}

TEST(CreatedRouteFilterTest, theSearchTextAndTheTimeReadWhatIsThereAndFallBack)
{
    // Name, trimmed grade, Font label and V label, in lower case with one blank between them. The
    // stored grade is already a V grade here, so "v4" rightly appears twice.
    EXPECT_EQ(profile::createdRouteSearchText(ValueMap{{"name", "Arête"}, {"grade", " V4 "}}), QStringLiteral("arête v4 6b/6b+ v4"));
    EXPECT_EQ(profile::createdRouteSearchText(ValueMap{{"name", "Arête"}, {"grade", "  "}}), QStringLiteral("arête "));
    // A numeric name and a grade that is a list both read as empty text, which leaves just the
    // separating blank.
    EXPECT_EQ(profile::createdRouteSearchText(ValueMap{{"name", 42}, {"grade", Value::list({"6A"})}}), QStringLiteral(" "));
    // Absent and wrongly typed times both give the default Timestamp, which fits their place at
    // the old end of the time sorts. A plain integer is not taken as seconds.
    EXPECT_EQ(profile::createdRouteTime(ValueMap{}), Timestamp{});
    EXPECT_EQ(profile::createdRouteTime(ValueMap{{"createdAt", 1700000000}}), Timestamp{});
    EXPECT_EQ(profile::createdRouteTime(ValueMap{{"createdAt", createdAt(2)}}), *createdAt(2).getIf<Timestamp>());
}

// Two conditions must hold for the name to go: the owner is the creator, and no co-author is
// listed. The last two cases break one each.
TEST(MadeRouteCardTest, theCreatorNameIsLeftOutOnlyForARouteTheOwnerMadeAlone)
{
    const struct {
        const char* label;
        const char* creatorId;
        Value coAuthorIds;
        QString expected;
    } cases[] = {
        {"made alone", "me", Value(), QString()},
        {"made alone, empty co-authors", "me", Value::list({}), QString()},
        {"made with a co-author", "me", Value::list({"friend"}), QStringLiteral("Me Myself")},
        {"co-authored by the owner", "friend", Value::list({"me"}), QStringLiteral("Me Myself")},
    };
    for (const auto& c : cases) {
        ValueMap fields{{"creatorId", c.creatorId}, {"creatorName", "Me Myself"}};
        // A null Value in the table stands for a document without the field, which is a different
        // input from an empty list; both have to count as made alone.
        if (!c.coAuthorIds.isNull()) fields.insert(QStringLiteral("coAuthorIds"), c.coAuthorIds);
        const RouteCardData data = profile::madeRouteCardData(createdDoc(QStringLiteral("r1"), fields), QStringLiteral("me"));
        EXPECT_EQ(data.creatorName, c.expected) << c.label;
    }
}

TEST(MadeRouteCardTest, theCardReadsTheDocumentsFieldsAndToleratesWrongTypes)
{
    // One hold on the first photo, one on the second and one entry that is no map: just the first
    // may reach firstPhotoHolds, so its size checks the photo filter and the tolerance of broken
    // entries together.
    const Value points = Value::list({
        Value(ValueMap{{"x", 0.2}, {"y", 0.3}, {"type", "start"}, {"photoIndex", 0}}),
        Value(ValueMap{{"x", 0.5}, {"y", 0.5}, {"type", "hand"}, {"photoIndex", 1}}),
        Value("not a point"),
    });
    const ValueMap fields{{"name", "Roof"},
                          {"grade", "7A"},
                          {"creatorId", "other"},
                          {"creatorName", "Other One"},
                          {"coAuthorIds", Value::list({"me"})},
                          {"coAuthorNames", Value::list({"Me"})},
                          {"tags", Value::list({"crimps", 7})},
                          {"noMatching", true},
                          {"imageUrls", Value::list({"https://files.test/1.jpg", "https://files.test/2.jpg"})},
                          {"points", points},
                          {"hidden", true},
                          {"gradeSetAt", createdAt(4)}};
    const RouteCardData data =
        profile::madeRouteCardData(createdDoc(QStringLiteral("r9"), fields, QStringLiteral("o-crag")), QStringLiteral("me"),
                                   QStringLiteral("Crag"));
    EXPECT_EQ(data.wallId, QStringLiteral("o-crag"));
    EXPECT_EQ(data.routeId, QStringLiteral("r9"));
    EXPECT_EQ(data.name, QStringLiteral("Roof"));
    EXPECT_EQ(data.creatorName, QStringLiteral("Other One"));
    EXPECT_EQ(data.coAuthorIds, QStringList{"me"});
    // A list entry that is not text is turned into text rather than dropped, unlike the numeric
    // name, which the search text reads as empty.
    EXPECT_EQ(data.tags, (QStringList{"crimps", "7"}));
    EXPECT_TRUE(data.noMatching);
    EXPECT_FALSE(data.allFeet);
    EXPECT_FALSE(data.campus);
    ASSERT_EQ(data.firstPhotoHolds.size(), 1);
    EXPECT_DOUBLE_EQ(data.firstPhotoHolds.front().x, 0.2);
    EXPECT_EQ(data.imageUrl, QStringLiteral("https://files.test/1.jpg"));
    EXPECT_EQ(data.wallName, QStringLiteral("Crag"));
    EXPECT_TRUE(data.hidden);
    EXPECT_EQ(data.gradeSetAt, createdAt(4).getIf<Timestamp>()->toDateTime());

    // The card falls back field by field: text in place of a list gives an empty list, an empty
    // imageUrls gives no image, and the text "yes" does not count as true. Without the last
    // argument there is no wall name.
    const RouteCardData bare = profile::madeRouteCardData(
        createdDoc(QStringLiteral("r0"), ValueMap{{"tags", "crimps"}, {"imageUrls", Value::list({})},
                                                  {"points", "broken"}, {"hidden", "yes"}}),
        QStringLiteral("me"));
    EXPECT_EQ(bare.name, QString());
    EXPECT_TRUE(bare.tags.isEmpty());
    EXPECT_EQ(bare.imageUrl, std::nullopt);
    EXPECT_TRUE(bare.firstPhotoHolds.isEmpty());
    EXPECT_FALSE(bare.hidden);
    EXPECT_EQ(bare.wallName, std::nullopt);
    EXPECT_EQ(bare.gradeSetAt, std::nullopt);
}

// Puts a real list on the test page with plain labels as rows. The row builder records its calls,
// so a test can compare the rows on the page, the routes handed to the builder and the number of
// rows built.
class FilteredCreatedListTest : public ProfileCoreTest {
protected:
    profile::FilteredCreatedList* show(std::vector<firestore::DocumentSnapshot> routes, int rowHeight = 24)
    {
        // The builder also runs on later sorts, searches and scrolling, after show() has returned,
        // so rowHeight has to be captured by copy.
        auto* list = new profile::FilteredCreatedList(
            std::move(routes), QMargins(16, 16, 16, 100),
            [this, rowHeight](QWidget* context, const firestore::DocumentSnapshot& route,
                              const std::vector<firestore::DocumentSnapshot>& shown) -> QWidget* {
                EXPECT_NE(context, nullptr);
                lastShown = createdIds(shown);
                auto* row = new QLabel(route.id());
                row->setFixedHeight(rowHeight);
                ++rowsMade;
                return row;
            });
        layout().addWidget(list, 1);
        // A layout with an alignment is held to its size hint; clearing it lets the list fill the
        // page.
        page().layout()->setAlignment(Qt::Alignment());
        settle();
        return list;
    }
    // The cast holds only because the builder in show() makes each row a QLabel with the route's
    // id as its text.
    static QStringList rowIds(const profile::FilteredCreatedList& list)
    {
        QStringList ids;
        for (QWidget* row : list.rows()) ids << static_cast<QLabel*>(row)->text();
        return ids;
    }

    // Overwritten for each row built, so it keeps its old content when a change leaves no rows.
    QStringList lastShown;
    // Counts replaced rows too; set it to 0 before measuring a single step.
    int rowsMade = 0;
};

TEST_F(FilteredCreatedListTest, theBarsFourSortsAndTheSearchFieldChangeTheRows)
{
    profile::FilteredCreatedList* list = show(createdSample());
    ASSERT_NE(list->sortBar(), nullptr);
    ASSERT_EQ(list->sortBar()->options().size(), 4U);
    EXPECT_EQ(list->sortBar()->options()[3].value, RouteListSort::easiest);
    EXPECT_EQ(list->sortBar()->currentChoice(), 0);
    EXPECT_EQ(rowIds(*list), (QStringList{"c", "a", "e", "b", "d"}));
    EXPECT_EQ(lastShown, rowIds(*list));

    list->sortBar()->openMenu();
    settle();
    ASSERT_NE(list->sortBar()->menu(), nullptr);
    // Entry 1 is the second option, oldest. The click has to reach both the list's sort and the
    // bar's current choice.
    QWidget* oldest = list->sortBar()->menu()->entries()[1];
    QTest::mouseClick(oldest, Qt::LeftButton, {}, oldest->rect().center());
    settle();
    EXPECT_EQ(list->sort(), RouteListSort::oldest);
    EXPECT_EQ(list->sortBar()->currentChoice(), 1);
    EXPECT_EQ(rowIds(*list), (QStringList{"b", "d", "e", "a", "c"}));

    // Each keystroke filters; the sort stays.
    list->sortBar()->searchField()->setFocus();
    // The keys go to whichever widget holds the focus, since the search field may pass it on to an
    // inner editor.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("crimp"));
    settle();
    EXPECT_EQ(list->query(), QStringLiteral("crimp"));
    // Easy crimp is from day 1 and Crimp line from day 3, so the earlier choice of oldest puts e
    // first.
    EXPECT_EQ(rowIds(*list), (QStringList{"e", "c"}));
    EXPECT_EQ(lastShown, (QStringList{"e", "c"}));
    EXPECT_EQ(list->nothingFound(), nullptr);

    // The keys add to the text already there, so the query is now "crimpzz".
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
    settle();
    EXPECT_TRUE(list->rows().empty());
    ASSERT_NE(list->nothingFound(), nullptr);
    EXPECT_EQ(list->nothingFound()->text(), QStringLiteral("Nothing found. Try a shorter word."));

    // A new list of routes keeps the query and the sort.
    list->sortBar()->searchField()->setText(QStringLiteral("crimp"));
    std::vector<firestore::DocumentSnapshot> more = createdSample();
    // Day 9 makes n the newest of the three matches, so under oldest it must come last.
    more.push_back(createdDoc(QStringLiteral("n"), ValueMap{{"name", "New crimp"}, {"createdAt", createdAt(9)}}));
    list->setRoutes(more);
    settle();
    EXPECT_EQ(rowIds(*list), (QStringList{"e", "c", "n"}));
}

TEST_F(FilteredCreatedListTest, aLongListMakesItsRowsInBatchesAsItScrollsTowardsTheEnd)
{
    std::vector<firestore::DocumentSnapshot> routes;
    for (int i = 0; i < 45; ++i) {
        // Ids run from r00 to r44 and days fall from 28 to 6. The division drops the remainder, so
        // neighbours such as r00 and r01 share a time.
        routes.push_back(createdDoc(QStringLiteral("r%1").arg(i, 2, 10, QLatin1Char('0')),
                                    ValueMap{{"name", QStringLiteral("Route %1").arg(i)}, {"createdAt", createdAt(28 - i / 2)}}));
    }
    profile::FilteredCreatedList* list = show(routes, 120);
    EXPECT_EQ(list->shown().size(), 45U);
    EXPECT_EQ(list->rows().size(), static_cast<std::size_t>(profile::filteredCreatedListMetrics::rowBatch));
    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    // Each batch lengthens the content, so the maximum has to be read anew every round. The limit
    // of five rounds makes the checks below fail, instead of the test hanging, if no more rows
    // come.
    for (int round = 0; round < 5 && list->rows().size() < 45; ++round) {
        bar->setValue(bar->maximum());
        settle();
    }
    EXPECT_EQ(list->rows().size(), 45U);
    // 45 built for 45 rows: a new batch adds to the rows already there instead of building them
    // again.
    EXPECT_EQ(rowsMade, 45);

    // A keystroke makes only the first batch of what it leaves.
    rowsMade = 0;
    // All 45 names contain "route", so the smaller count comes from the batch size and not from
    // the filter.
    list->setQuery(QStringLiteral("route"));
    settle();
    EXPECT_EQ(rowsMade, profile::filteredCreatedListMetrics::rowBatch);
}

}  // namespace
}  // namespace vrex::testing
