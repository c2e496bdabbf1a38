// The wall route list's rules without widgets: how much it asks for and when it pages, the chips'
// and sheets' choices, the chip and personal filters, the seven orders, the visible base list, the
// sector groups, the card rows and the published order.
#include "features/walls/domain/detail/RouteListChoices.h"
#include "features/walls/domain/detail/RouteListLoad.h"
#include "features/walls/domain/detail/WallRouteListRules.h"
#include "tests/app/features/walls/detail/RouteListFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {

using namespace WallRouteListRules;

namespace {

// The first flag says the wall is outdoor, the second that a single sector of it is shown. The
// pair settles the order a list starts in, how many documents it asks for and whether grouping by
// sector is offered, so most tests below begin from one of these three places.
const RouteListPlace indoorWall{false, false};
const RouteListPlace outdoorArea{true, false};
const RouteListPlace outdoorSector{true, true};

}  // namespace

TEST(WallRouteListLimits, LimitLoadMoreAndControlsFollowThePlaceOrderSearchAndDocuments)
{
    // loadLimit is what the list has grown to by loading more, documents is how many came back,
    // and limit is what the query should ask for. They differ on purpose: an order or a search
    // that can't be paged ignores loadLimit.
    struct Case {
        const char* what;
        RouteListPlace place;
        RouteListSort sort;
        bool searching;
        int loadLimit;
        int documents;
        int limit;
        bool loadMore;
        bool controls;
    };
    // The newest order indoors asks for loadLimit and offers more when the answer fills it: 20 of
    // 20 does, 19 of 20 and 20 of 40 don't. A search or another order indoors asks for 500,
    // because sorting or searching one page of 20 would miss routes. Outdoor places ask for 3000
    // whatever the order, and even a full answer of 3000 offers no further page.
    const Case cases[] = {
        {"14 routes indoors: no controls", indoorWall, RouteListSort::newest, false, 20, 14, 20, false, false},
        {"14 routes while searching: 500 and controls", indoorWall, RouteListSort::newest, true, 20, 14, 500, false, true},
        {"exactly 20: load more", indoorWall, RouteListSort::newest, false, 20, 20, 20, true, true},
        {"loaded to 40, 20 came back: no more", indoorWall, RouteListSort::newest, false, 40, 20, 40, false, true},
        {"19 routes: controls, no load more", indoorWall, RouteListSort::newest, false, 20, 19, 20, false, true},
        {"oldest first: 500, no load more", indoorWall, RouteListSort::oldest, false, 20, 20, 500, false, true},
        {"newest again after loading: the grown limit", indoorWall, RouteListSort::newest, false, 40, 40, 40, true, true},
        {"outdoor area: 3000, controls, never paged", outdoorArea, RouteListSort::bySector, false, 20, 3, 3000, false, true},
        {"outdoor sector newest: 3000", outdoorSector, RouteListSort::newest, false, 20, 3000, 3000, false, true},
        {"most popular: 500", indoorWall, RouteListSort::mostPopular, false, 20, 5, 500, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The limit computed here is handed on to showControls, which needs both numbers: 14
        // documents under a limit of 20 hide the controls, the same 14 under 500 show them, since
        // the search that raised the limit must stay reachable.
        const int limit = firestoreLimit(c.place, c.sort, c.searching, c.loadLimit);
        EXPECT_EQ(limit, c.limit);
        EXPECT_EQ(canLoadMore(c.place, c.sort, c.searching, c.documents, c.loadLimit), c.loadMore);
        EXPECT_EQ(showControls(c.documents, limit), c.controls);
    }
}

// loadMore takes the offer as its first argument and the current row count as its second. It
// returns whether it acted, so a tap on a row that is no longer offered changes nothing.
TEST(WallRouteListLimits, LoadMoreRevealsFromTheRowCountAndGrowsByTwentyOnlyWhenOffered)
{
    RouteListChoices choices(indoorWall, std::nullopt);
    EXPECT_EQ(choices.loadLimit(), 20);
    EXPECT_EQ(choices.revealFromRow(), RouteListChoices::noRevealRow);

    // A refused call must leave both values alone. Storing row 7 here would start a reveal
    // although no new routes are coming.
    EXPECT_FALSE(choices.loadMore(false, 7));
    EXPECT_EQ(choices.loadLimit(), 20);
    EXPECT_EQ(choices.revealFromRow(), RouteListChoices::noRevealRow);

    // The overload taking choices reads the place, the order and the limit from them. 20 documents
    // fill the limit of 20, so the offer stands, the limit grows to 40 and row 7 is remembered as
    // the first one to reveal.
    EXPECT_TRUE(choices.loadMore(canLoadMore(choices, false, 20), 7));
    EXPECT_EQ(choices.loadLimit(), 40);
    EXPECT_EQ(choices.revealFromRow(), 7);
    EXPECT_EQ(firestoreLimit(choices, false), 40);
    // The second page brought 20 of 40: the row goes.
    EXPECT_FALSE(canLoadMore(choices, false, 20));
}

// The starting order comes from the place and the starting tag from the link. sortIsDefault
// compares with the place's own order, so bySector counts as default on an area just as newest
// does indoors.
TEST(WallRouteListChoices, StartWithThePlacesOrderAndTheLinksTag)
{
    const RouteListChoices indoor(indoorWall, QStringLiteral("Crimp"));
    EXPECT_EQ(indoor.sortMode(), RouteListSort::newest);
    EXPECT_EQ(indoor.selectedTags(), QSet<QString>{"Crimp"});
    EXPECT_TRUE(indoor.sortIsDefault());
    EXPECT_FALSE(indoor.grouped());

    const RouteListChoices area(outdoorArea, std::nullopt);
    EXPECT_EQ(area.sortMode(), RouteListSort::bySector);
    EXPECT_TRUE(area.selectedTags().isEmpty());
    EXPECT_TRUE(area.grouped());
    EXPECT_TRUE(area.sortIsDefault());

    // An empty tag counts as no tag. If it were selected, the list would open filtered by a tag
    // that no chip can clear.
    const RouteListChoices sector(outdoorSector, QString());
    EXPECT_EQ(sector.sortMode(), RouteListSort::newest);
    EXPECT_TRUE(sector.selectedTags().isEmpty());
    EXPECT_FALSE(sector.place().groupingOffered());
}

// One tap function drives the whole cycle, so a chip's state depends on the number of taps: one
// selects, two exclude, three clear. The fourth expected entry proves that the cycle starts over.
TEST(WallRouteListChoices, ChipTapsCycleThroughSelectedExcludedAndNeutral)
{
    RouteListChoices choices(indoorWall, std::nullopt);
    const QString tag = QStringLiteral("Sloper");
    const ChipChoice expected[] = {ChipChoice::selected, ChipChoice::excluded, ChipChoice::neutral, ChipChoice::selected};
    for (const ChipChoice choice : expected) {
        choices.tapTag(tag);
        EXPECT_EQ(choices.tagChoice(tag), choice);
        // A tag sits in at most one of the two sets after each tap. In both at once it would be
        // asked for and rejected by the same filter, and the list would lose every route carrying
        // it.
        EXPECT_FALSE(choices.selectedTags().contains(tag) && choices.excludedTags().contains(tag));
    }
    // Rules are kept in sets of their own but move the same way: the second tap takes campus out
    // of the selected set as it enters the excluded one.
    choices.tapRule(routeListRule::campus);
    EXPECT_EQ(choices.ruleChoice(routeListRule::campus), ChipChoice::selected);
    choices.tapRule(routeListRule::campus);
    EXPECT_EQ(choices.excludedRules(), QSet<QString>{routeListRule::campus});
    EXPECT_TRUE(choices.selectedRules().isEmpty());
    // An exclusion on its own already counts as narrowing, although nothing is selected any more.
    EXPECT_TRUE(choices.narrowed());
}

// The sheet answers with a filter set and a grouping flag, and applyFilterSheet turns that flag
// into an order. The flag matters only where the place offers grouping, and turning it off moves
// the order only when the list is in bySector.
TEST(WallRouteListChoices, TheFilterSheetSetsOneFilterAndItsGroupingSwitchMovesTheOrder)
{
    // The options: at most one, the selected one clears.
    EXPECT_EQ(filterSheetOptionTapped({}, RouteListFilter::sent, false).filters, std::set{RouteListFilter::sent});
    // The new filter replaces the old one instead of joining it, and the grouping passed in comes
    // back unchanged, so choosing a filter never regroups the list.
    EXPECT_EQ(filterSheetOptionTapped({RouteListFilter::sent}, RouteListFilter::notTried, true),
              (RouteFilterSheetResult{{RouteListFilter::notTried}, true}));
    EXPECT_TRUE(filterSheetOptionTapped({RouteListFilter::sent}, RouteListFilter::sent, false).filters.empty());

    RouteListChoices area(outdoorArea, std::nullopt);
    // The area starts in bySector, so an answer with the grouping off has to leave that order, and
    // the list goes to newest. That is no longer the area's default.
    area.applyFilterSheet({{}, false});
    EXPECT_EQ(area.sortMode(), RouteListSort::newest);
    EXPECT_FALSE(area.sortIsDefault());
    // Grouping has no state beside the order: switching it on simply sets bySector again, while
    // the filter from the same answer is applied with it.
    area.applyFilterSheet({{RouteListFilter::inProgress}, true});
    EXPECT_EQ(area.sortMode(), RouteListSort::bySector);
    EXPECT_EQ(area.filterModes(), std::set{RouteListFilter::inProgress});
    // Grouped under another order stays in it while the switch stays on.
    area.setSortMode(RouteListSort::hardest);
    // The order is hardest here, not bySector, so a grouping flag of false finds nothing to undo.
    // Falling back to newest would throw away the order the climber chose.
    area.applyFilterSheet({{}, false});
    EXPECT_EQ(area.sortMode(), RouteListSort::hardest);

    // Indoors the sheet has no switch: the order never moves.
    RouteListChoices indoor(indoorWall, std::nullopt);
    indoor.setSortMode(RouteListSort::oldest);
    // The flag is true although an indoor wall offers no grouping. It has to be ignored, while the
    // filter that comes with it still takes effect.
    indoor.applyFilterSheet({{RouteListFilter::sent}, true});
    EXPECT_EQ(indoor.sortMode(), RouteListSort::oldest);
    EXPECT_EQ(indoor.filterModes(), std::set{RouteListFilter::sent});
}

TEST(WallRouteListChips, TagsInFirstAppearanceAndRulesOfferedWhenPresentOrChosen)
{
    // The generator tag carries a space on each side to show that allTags returns tags as they are
    // stored, and that chipTags still recognises it.
    ClimbingRoute a = withTags(listRoute("a"), {"Crimp", " ✨ ", "Sloper"});
    ClimbingRoute b = withTags(listRoute("b"), {"Sloper", "Pinch"});
    b.allFeet = true;
    const std::vector<ClimbingRoute> routes{a, b};
    // Sloper occurs on both routes and is listed once, at its first place. chipTags then keeps
    // that order but moves the generator tag behind the others, so it goes from second to last.
    EXPECT_EQ(allTags(routes), (QStringList{"Crimp", " ✨ ", "Sloper", "Pinch"}));
    EXPECT_EQ(chipTags(allTags(routes)), (QStringList{"Crimp", "Sloper", "Pinch", " ✨ "}));

    RouteListChoices choices(indoorWall, std::nullopt);
    // Only route b has a rule set, so allFeet is the one rule offered at first.
    EXPECT_EQ(offeredRules(routes, choices), QStringList{routeListRule::allFeet});
    // No route has campus, yet the chip must stay while it is chosen. Otherwise the climber could
    // not tap it off again and the list would stay filtered with no visible cause.
    choices.tapRule(routeListRule::campus);
    EXPECT_EQ(offeredRules(routes, choices), (QStringList{routeListRule::allFeet, routeListRule::campus}));
    // noMatching was tapped last and comes out first, so the chips follow a fixed order, not the
    // order of the taps.
    choices.tapRule(routeListRule::noMatching);
    EXPECT_EQ(offeredRules(routes, choices),
              (QStringList{routeListRule::noMatching, routeListRule::allFeet, routeListRule::campus}));
    // A key that is none of the known rules gives false instead of failing.
    EXPECT_FALSE(hasRule(b, QStringLiteral("crimpy")));
}

TEST(WallRouteListChips, TagAndRuleFilterStepsWorkTogether)
{
    // Each route is there for one distinction: both carries a wanted and an unwanted tag, campus
    // has its tag in lower case, and the two generated ones store the generator tag with and
    // without a space.
    ClimbingRoute crimp = withTags(listRoute("crimp"), {"Crimp"});
    ClimbingRoute sloper = withTags(listRoute("sloper"), {"Sloper"});
    ClimbingRoute both = withTags(listRoute("both"), {"Crimp", "Dynamické"});
    ClimbingRoute generated = withTags(listRoute("generated"), {" ✨"});
    ClimbingRoute plainGenerated = withTags(listRoute("plainGenerated"), {"✨", "Crimp"});
    ClimbingRoute campus = withTags(listRoute("campus"), {"crimp"});
    campus.campus = true;
    ClimbingRoute feet = withTags(listRoute("feet"), {"Sloper"});
    feet.allFeet = true;
    const std::vector<ClimbingRoute> routes{crimp, sloper, both, generated, plainGenerated, campus, feet};

    struct Case {
        const char* what;
        QStringList tapsSelect;   // tapped once
        QStringList tapsExclude;  // tapped twice
        QStringList rulesSelect;
        QStringList rulesExclude;
        QStringList shown;
    };
    // Selected tags are alternatives, and so are selected rules; an exclusion then removes a route
    // whatever else it matches. With Crimp and Sloper selected, both passes through Crimp, but
    // excluding Dynamické drops it again. Ordinary tags are compared with their case, so crimp
    // finds only the campus route. The generator tag is compared without its surrounding spaces,
    // so excluding it drops generated and plainGenerated alike.
    const Case cases[] = {
        {"nothing chosen", {}, {}, {}, {}, {"crimp", "sloper", "both", "generated", "plainGenerated", "campus", "feet"}},
        {"Crimp or Sloper", {"Crimp", "Sloper"}, {}, {}, {}, {"crimp", "sloper", "both", "plainGenerated", "feet"}},
        {"Crimp or Sloper without Dynamické", {"Crimp", "Sloper"}, {"Dynamické"}, {}, {}, {"crimp", "sloper", "plainGenerated", "feet"}},
        {"tags compared exactly", {"crimp"}, {}, {}, {}, {"campus"}},
        {"generator excluded in all its forms", {}, {"✨"}, {}, {}, {"crimp", "sloper", "both", "campus", "feet"}},
        {"rules: selected campus or all feet", {}, {}, {"campus", "allFeet"}, {}, {"campus", "feet"}},
        {"rules: excluded campus", {}, {}, {}, {"campus"}, {"crimp", "sloper", "both", "generated", "plainGenerated", "feet"}},
        {"all four steps", {"Sloper", "crimp"}, {"Dynamické"}, {"allFeet", "campus"}, {"campus"}, {"feet"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RouteListChoices choices(indoorWall, std::nullopt);
        for (const QString& tag : c.tapsSelect) choices.tapTag(tag);
        // Exclusion can only be reached through selection, hence two taps for each tag, just as a
        // climber would do it.
        for (const QString& tag : c.tapsExclude) {
            choices.tapTag(tag);
            choices.tapTag(tag);
        }
        for (const QString& rule : c.rulesSelect) choices.tapRule(rule);
        for (const QString& rule : c.rulesExclude) {
            choices.tapRule(rule);
            choices.tapRule(rule);
        }
        // The ids are compared in sequence, so this also checks that filtering leaves the incoming
        // order alone.
        EXPECT_EQ(idsOf(applyTagFilter(routes, choices)), c.shown);
    }

    // A third tap returns the chip to neutral and the full list.
    RouteListChoices choices(indoorWall, std::nullopt);
    // Three taps on a tag that some routes lack: were the chip still selected or excluded, the
    // list would be shorter than the seven given.
    for (int i = 0; i < 3; ++i) choices.tapTag(QStringLiteral("Crimp"));
    EXPECT_EQ(applyTagFilter(routes, choices).size(), routes.size());
}

TEST(WallRouteListFilters, PersonalFiltersJudgeTheClimbersRecordOfEachRoute)
{
    // Each route is named after the record it gets below: flash was sent with 0 attempts, tried
    // has 3 and no send, and zero has a record with neither.
    const std::vector<ClimbingRoute> routes{listRoute("untouched"), listRoute("flash"), listRoute("tried"),
                                            listRoute("zero"), listRoute("sent")};
    // Six records go in and four come out. The one for untouched belongs to another wall and is
    // dropped, and the two for sent fall together under one key, so the order of the input decides
    // which one stays.
    const QHash<QString, RouteStat> records = myRecordsOf(
        {myRecord("flash", 0, true), myRecord("tried", 3, false), myRecord("zero", 0, false), myRecord("sent", 1, false),
         myRecord("sent", 4, true), myRecord("untouched", 9, true, "otherWall")},
        QStringLiteral("wallA"));
    EXPECT_EQ(records.size(), 4);
    EXPECT_TRUE(records.value("sent").sent) << "a later record of a route replaces an earlier one";

    struct Case {
        std::set<RouteListFilter> filters;
        QStringList shown;
        QStringList whileLoading;  // without any record
    };
    const QStringList all{"untouched", "flash", "tried", "zero", "sent"};
    // Several filters are alternatives. Not tried means no send and no attempts, so zero counts
    // and flash, sent with 0 attempts, does not. Without records every route looks untouched:
    // notTried and notSent then show all of them, inProgress and sent show none.
    const Case cases[] = {
        {{}, all, all},
        {{RouteListFilter::notTried}, {"untouched", "zero"}, all},
        {{RouteListFilter::inProgress}, {"tried"}, {}},
        {{RouteListFilter::notSent}, {"untouched", "tried", "zero"}, all},
        {{RouteListFilter::sent}, {"flash", "sent"}, {}},
        {{RouteListFilter::inProgress, RouteListFilter::sent}, {"flash", "tried", "sent"}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idsOf(applyFilterModes(routes, c.filters, records)), c.shown);
        EXPECT_EQ(idsOf(applyFilterModes(routes, c.filters, {})), c.whileLoading);
    }
}

TEST(WallRouteListStatistics, DocumentsAreReadTolerantly)
{
    using firestore::Value;
    using firestore::ValueMap;
    // Field types vary on purpose: booleans, numbers and texts stand for the same thing, and some
    // values can't be read at all. A bad field should cost only its own share, not the document or
    // the whole sum.
    const std::vector<ValueMap> documents{
        ValueMap{{"routeId", "r1"}, {"sent", true}, {"attempts", 2}},
        ValueMap{{"routeId", "r1"}, {"sent", "TRUE"}, {"attempts", "3"}},
        ValueMap{{"routeId", "r1"}, {"sent", 0}, {"attempts", 4.9}},
        ValueMap{{"routeId", "r1"}, {"sent", "yes"}, {"attempts", "many"}},
        ValueMap{{"routeId", 42}, {"sent", 7}},
        ValueMap{{"sent", true}, {"attempts", 5}},
        ValueMap{{"routeId", ""}, {"sent", true}, {"attempts", 5}},
    };
    const RouteStatTotals totals = statTotalsOf(documents);
    // Of the four r1 documents, true and the text TRUE count as sends, while 0 and the text yes do
    // not.
    EXPECT_EQ(totals.sends.value("r1"), 2);
    // The sum is 2 + 3 + 4 + 0: the text 3 is parsed, 4.9 loses its fraction and the text many
    // adds nothing.
    EXPECT_EQ(totals.attempts.value("r1"), 9);
    // The numeric id 42 becomes the text key 42, and a sent value of 7 counts as one send, not
    // seven.
    EXPECT_EQ(totals.sends.value("42"), 1);
    EXPECT_EQ(totals.attempts.value("42"), 0);
    // Just r1 and 42 remain. The documents with a missing or an empty routeId are skipped, so
    // their attempts don't gather under an empty key.
    EXPECT_EQ(totals.sends.size(), 2);
    EXPECT_FALSE(totals.attempts.contains(QString()));
}

TEST(WallRouteListOrders, PopularityScoresSendsFiveTimesAndTheAttemptsBeyondThem)
{
    // Two sends give 10, and the 4 attempts beyond those sends are added one by one: 5 * 2 + (6 -
    // 2) = 14.
    EXPECT_EQ(popularityScore(2, 6), 14);
    EXPECT_EQ(popularityScore(0, 12), 12);
    // With fewer attempts than sends the second part stops at 0. Without that floor 3 sends and 1
    // attempt would give 13 instead of 15.
    EXPECT_EQ(popularityScore(3, 1), 15);
    EXPECT_EQ(popularityScore(4, 0), 20);
    // The same floor keeps a negative attempt count from pushing a route below one with no
    // statistics.
    EXPECT_EQ(popularityScore(0, -3), 0);

    // The numbers are chosen so that the two orders disagree: twoSends scores 14 against 12 for
    // twelve, but has 6 attempts against 12. The route called nothing has no entry in either table
    // and counts as 0.
    RouteStatTotals totals;
    totals.sends["twoSends"] = 2;
    totals.attempts["twoSends"] = 6;
    totals.attempts["twelve"] = 12;
    const std::vector<ClimbingRoute> routes{listRoute("nothing"), listRoute("twelve"), listRoute("twoSends")};
    EXPECT_EQ(idsOf(applySortMode(routes, RouteListSort::mostPopular, {}, totals)),
              (QStringList{"twoSends", "twelve", "nothing"}));
    EXPECT_EQ(idsOf(applySortMode(routes, RouteListSort::mostAttempted, {}, totals)),
              (QStringList{"twelve", "twoSends", "nothing"}));
    // Before the statistics arrive every score is 0: the incoming order stays.
    EXPECT_EQ(idsOf(applySortMode(routes, RouteListSort::mostPopular, {}, {})), (QStringList{"nothing", "twelve", "twoSends"}));
}

TEST(WallRouteListOrders, EveryOrderWithItsTieBreak)
{
    // The helper puts the tie-break field order next to the day and the grade, so each expected
    // list can be checked from one line per route.
    auto route = [](const QString& id, int day, const QString& grade, std::int64_t order,
                    std::optional<QString> sector = std::nullopt) {
        ClimbingRoute r = listRoute(id, day, grade);
        r.order = order;
        r.sectorId = std::move(sector);
        return r;
    };
    std::vector<ClimbingRoute> routes{
        route("old7A", 1, "7A", 2, "s2"),
        route("new6A", 9, "6A", 1, "s1"),
        route("project", 5, "P", 0),
        route("sameDay2", 3, "V5", 2, "removed"),
        route("sameDay1", 3, "6B", 1, "s2"),
        route("unknown", 4, "?", 0, "s1"),
        route("blank", 2, " ", 0),
    };
    // A route date places a route, not its creation.
    routes[0].routeDate = routeListDay(20);
    // The sector named removed is left out here, so sameDay2 is treated like the routes without
    // any sector.
    const std::vector<WallSector> sectors{listSector("s1", "One"), listSector("s2", "Two")};

    struct Case {
        RouteListSort sort;
        QStringList expected;
    };
    // In bySector, order ranks the routes inside a sector: unknown with 0 comes before new6A with
    // 1. In newest, old7A leads through its route date on day 20, despite being created on day 1.
    // The two routes of day 3 stay in rising order under newest and oldest alike, so oldest is not
    // simply newest reversed. V5 falls between 6B and 7A.
    const Case cases[] = {
        {RouteListSort::bySector, {"unknown", "new6A", "sameDay1", "old7A", "project", "blank", "sameDay2"}},
        {RouteListSort::newest, {"old7A", "new6A", "project", "unknown", "sameDay1", "sameDay2", "blank"}},
        {RouteListSort::oldest, {"blank", "sameDay1", "sameDay2", "unknown", "project", "new6A", "old7A"}},
        {RouteListSort::hardest, {"old7A", "sameDay2", "sameDay1", "new6A", "project", "unknown", "blank"}},
        {RouteListSort::easiest, {"new6A", "sameDay1", "sameDay2", "old7A", "project", "unknown", "blank"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sort));
        EXPECT_EQ(idsOf(applySortMode(routes, c.sort, sectors, {})), c.expected);
    }
}

TEST(WallRouteListOrders, UngradedRoutesComeLastInBothGradeDirections)
{
    // All six share one day, so neither date nor grade can separate the ungraded four, and they
    // must keep the sequence they came in.
    const std::vector<ClimbingRoute> routes{listRoute("p", 0, "P"), listRoute("hard", 0, "8A"), listRoute("q", 0, "?"),
                                            listRoute("project", 0, "PROJECT"), listRoute("easy", 0, "5"),
                                            listRoute("blank", 0, "")};
    for (const RouteListSort sort : {RouteListSort::hardest, RouteListSort::easiest}) {
        // The first two places belong to 8A and 5, which swap with the direction. Cutting them off
        // leaves the part that has to be equal in both.
        const QStringList ids = idsOf(applySortMode(routes, sort, {}, {}));
        EXPECT_EQ(ids.mid(2), (QStringList{"p", "q", "project", "blank"})) << static_cast<int>(sort);
    }
    // A V grade ranks level with its Font grade; `order` breaks the tie either way.
    ClimbingRoute font = listRoute("font", 0, "6B");
    // font is passed first but has the higher order value, so v in front proves that the tie was
    // broken by that field and not by the input sequence.
    font.order = 2;
    ClimbingRoute v = listRoute("v", 0, "V4");
    v.order = 1;
    for (const RouteListSort sort : {RouteListSort::hardest, RouteListSort::easiest})
        EXPECT_EQ(idsOf(applySortMode({font, v}, sort, {}, {})), (QStringList{"v", "font"}));
}

TEST(WallRouteListBase, VisibilityAndTheShieldDecideWhoSeesWhichRoute)
{
    // The routes cover the separate reasons to leave one out: its hidden flag, a blocked creator,
    // a blocked co-author and a report on the route itself.
    ClimbingRoute open = listRoute("open");
    ClimbingRoute hidden = listRoute("hidden");
    hidden.hidden = true;
    hidden.creatorId = QStringLiteral("author");
    hidden.coAuthorIds = {"coAuthor"};
    hidden.coAuthorNames = {"Co"};
    ClimbingRoute byBlocked = listRoute("byBlocked");
    byBlocked.creatorId = QStringLiteral("blocked");
    ClimbingRoute withBlocked = listRoute("withBlocked");
    withBlocked.coAuthorIds = {"friend", "blocked"};
    ClimbingRoute reported = listRoute("reported");
    const std::vector<ClimbingRoute> routes{open, hidden, byBlocked, withBlocked, reported};
    // The shield takes blocked user ids and reported route paths. A path includes the wall, which
    // is why baseList needs the wall id as well as the routes.
    const ContentShield shield({"blocked"}, {ContentShield::routePath("wallA", "reported")});

    struct Case {
        const char* viewer;
        bool admin;
        QStringList seen;
    };
    // A hidden route is shown to its creator and to an admin, but not to a co-author. Being an
    // admin lifts only that rule: the blocked and reported routes stay out of the last row too. An
    // empty viewer id matches no creator of a hidden route.
    const Case cases[] = {
        {"author", false, {"open", "hidden"}},
        {"coAuthor", false, {"open"}},
        {"someone", false, {"open"}},
        {"", false, {"open"}},
        {"someone", true, {"open", "hidden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewer);
        EXPECT_EQ(idsOf(baseList(routes, "wallA", std::nullopt, c.admin, c.viewer, shield)), c.seen);
    }
    // Without a shield only visibility narrows.
    EXPECT_EQ(idsOf(baseList(routes, "wallA", std::nullopt, false, "x", ContentShield())),
              (QStringList{"open", "byBlocked", "withBlocked", "reported"}));
    // A shown sector keeps its own routes.
    const std::vector<ClimbingRoute> sectored{inSector(listRoute("a"), "s1"), listRoute("b"), inSector(listRoute("c"), "s2")};
    EXPECT_EQ(idsOf(baseList(sectored, "wallA", QStringLiteral("s1"), false, "x", ContentShield())), QStringList{"a"});
}

TEST(WallRouteListSectors, BySectorKeepsTheIncomingOrderAndPutsUnknownSectorsLast)
{
    const std::vector<WallSector> sectors{listSector("A", "Alpha"), listSector("B", "Beta")};
    const std::vector<ClimbingRoute> routes{inSector(listRoute("b1"), "B"), listRoute("none1"),
                                            inSector(listRoute("a1"), "A"), inSector(listRoute("gone"), "removed"),
                                            inSector(listRoute("b2"), "B"), inSector(listRoute("a2"), "A")};
    // The index is the sector's position in the list. A route without a sector and one whose
    // sector is not listed both get the list's size, here 2, which sorts them behind the real
    // sectors.
    EXPECT_EQ(sectorIndex(routes[0], sectors), 1);
    EXPECT_EQ(sectorIndex(routes[1], sectors), 2);
    EXPECT_EQ(sectorIndex(routes[3], sectors), 2);
    // The sort must be stable: b1 stays before b2, and none1 before gone, because whatever order
    // the routes came in has to survive inside each sector.
    const std::vector<ClimbingRoute> grouped = bySector(routes, sectors);
    EXPECT_EQ(idsOf(grouped), (QStringList{"a1", "a2", "b1", "b2", "none1", "gone"}));

    // Groups are ranges over the list, given by first index and count, so the routes must already
    // be sorted by sector. The six routes give ranges starting at 0, 2 and 4; the last group has
    // an empty key and no sector.
    const std::vector<RouteSectorGroup> folded = sectorGroups(grouped, sectors, {}, false);
    ASSERT_EQ(folded.size(), 3u);
    EXPECT_EQ(folded[0], (RouteSectorGroup{"A", sectors[0], 0, 2, false, true}));
    EXPECT_EQ(folded[1], (RouteSectorGroup{"B", sectors[1], 2, 2, false, true}));
    EXPECT_EQ(folded[2], (RouteSectorGroup{"", std::nullopt, 4, 2, false, true}));

    // Opened by hand: the key stays through a forced opening and applies again after it.
    RouteListChoices choices(outdoorArea, std::nullopt);
    // The empty key opens the group of routes without a known sector. B is toggled twice and so
    // ends closed.
    choices.toggleSector(QString());
    choices.toggleSector(QStringLiteral("B"));
    choices.toggleSector(QStringLiteral("B"));
    EXPECT_EQ(choices.expandedSectors(), QSet<QString>{QString()});
    // Selecting a tag forces the groups open so that no match hides in a folded one. They can't be
    // folded meanwhile, and the set of keys opened by hand is not touched.
    choices.tapTag(QStringLiteral("Crimp"));
    for (const RouteSectorGroup& group :
         sectorGroups(grouped, sectors, choices.expandedSectors(), groupsForcedOpen(choices, false))) {
        EXPECT_TRUE(group.expanded);
        EXPECT_FALSE(group.foldable);
    }
    // Two more taps bring the tag from selected through excluded back to neutral, which ends the
    // forced opening.
    choices.tapTag(QStringLiteral("Crimp"));
    choices.tapTag(QStringLiteral("Crimp"));
    // The flag forces the groups open by itself, with no chip chosen.
    EXPECT_TRUE(groupsForcedOpen(choices, true));
    const std::vector<RouteSectorGroup> after =
        sectorGroups(grouped, sectors, choices.expandedSectors(), groupsForcedOpen(choices, false));
    EXPECT_EQ((std::vector<bool>{after[0].expanded, after[1].expanded, after[2].expanded}),
              (std::vector<bool>{false, false, true}));
}

TEST(WallRouteListSectors, APopularityOrderStaysInsideEachSectorOfAGroupedArea)
{
    const std::vector<WallSector> sectors{listSector("A", "Alpha"), listSector("B", "Beta")};
    const std::vector<ClimbingRoute> routes{inSector(listRoute("b-low"), "B"), inSector(listRoute("a-low"), "A"),
                                            inSector(listRoute("b-high"), "B"), inSector(listRoute("a-high"), "A")};
    // b-high scores 15 and a-high 5, while the two low routes have no statistics and tie at 0, so
    // they keep their incoming sequence.
    RouteStatTotals totals;
    totals.sends["b-high"] = 3;
    totals.sends["a-high"] = 1;
    RouteListChoices choices(outdoorArea, std::nullopt);
    choices.setSortMode(RouteListSort::mostPopular);
    EXPECT_FALSE(choices.grouped());
    // Grouping is the order bySector itself; under another order the list is flat.
    EXPECT_EQ(idsOf(shownList(routes, {&choices, false, {}, nullptr, nullptr, &totals, &sectors})),
              (QStringList{"b-high", "a-high", "b-low", "a-low"}));
    // Sorting by popularity first and by sector second works because bySector is stable; the other
    // way round the sectors would be mixed again.
    EXPECT_EQ(idsOf(bySector(applySortMode(routes, RouteListSort::mostPopular, sectors, totals), sectors)),
              (QStringList{"a-high", "a-low", "b-high", "b-low"}));
}

TEST(WallRouteListRows, CardRowsCutSlotsIntoColumnsWithSponsoredSlotsInside)
{
    // A slot holds a route index and a sponsored index, with -1 in the one that doesn't apply.
    // Seven routes in three columns fill two rows and leave route 6 alone in the third, which is
    // not padded.
    const auto rows = cardRows(7, 3, ListPlacement{});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], (std::vector<Mixed>{Mixed{6, -1}}));
    EXPECT_EQ(rows[1], (std::vector<Mixed>{Mixed{3, -1}, Mixed{4, -1}, Mixed{5, -1}}));

    const auto single = cardRows(4, 1, ListPlacement{});
    EXPECT_EQ(single.size(), 4u);
    for (const auto& row : single) EXPECT_EQ(row.size(), 1u);
    // A column count of 0 can come from a width too small for one card. It is treated as 1, as
    // cutting rows of no width would never finish.
    EXPECT_EQ(cardRows(2, 0, ListPlacement{}).size(), 2u) << "at least one column";
    EXPECT_TRUE(cardRows(0, 3, ListPlacement{}).empty());

    // Sponsored slots after 2 routes, then every 2, never after the last.
    const auto mixed = cardRows(5, 3, ListPlacement{true, 2, 2, 3});
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_EQ(mixed[0], (std::vector<Mixed>{Mixed{0, -1}, Mixed{1, -1}, Mixed{-1, 0}}));
    EXPECT_EQ(mixed[1], (std::vector<Mixed>{Mixed{2, -1}, Mixed{3, -1}, Mixed{-1, 1}}));
    EXPECT_EQ(mixed[2], (std::vector<Mixed>{Mixed{4, -1}}));
}

TEST(WallRouteListOrder, ThePublishedOrderListsTheShownRoutesInDisplayOrder)
{
    // The ids are not alphabetical, so a published order that sorted them would show.
    const std::vector<ClimbingRoute> shown{listRoute("b"), listRoute("a"), listRoute("c")};
    const RouteOrder order = routeOrderOf("wallA", shown);
    EXPECT_EQ(order, (RouteOrder{"wallA", {"b", "a", "c"}, std::nullopt}));
    // With nothing published yet, any order is a change. After that the wall and the sequence both
    // count: the same ids in another sequence, or on another wall, differ, while an equal order
    // need not be published again.
    EXPECT_TRUE(orderDiffers(std::nullopt, order));
    EXPECT_FALSE(orderDiffers(order, routeOrderOf("wallA", shown)));
    EXPECT_TRUE(orderDiffers(routeOrderOf("wallA", {listRoute("a"), listRoute("b"), listRoute("c")}), order));
    EXPECT_TRUE(orderDiffers(routeOrderOf("wallB", shown), order));
}

TEST(WallRouteListLoad, AFailureKeepsTheRoutesShownAndBeforeAnyAnswerOffersARetry)
{
    // A fresh load is loading before any answer. From there a failure leads to failed, and a retry
    // back to loading; once routes have been received, a failure no longer changes the kind.
    RouteListLoad load;
    EXPECT_EQ(load.kind(), RouteListLoad::Kind::loading);
    const auto failure = std::make_exception_ptr(std::runtime_error("unavailable"));
    load.failed(failure);
    EXPECT_EQ(load.kind(), RouteListLoad::Kind::failed);
    load.retrying();
    EXPECT_EQ(load.kind(), RouteListLoad::Kind::loading);

    load.received({listRoute("a"), listRoute("b")});
    EXPECT_EQ(load.kind(), RouteListLoad::Kind::routes);
    EXPECT_FALSE(load.error());
    // The same failure now meets a list with routes. It is kept as the error beside them, so the
    // page can report it without emptying the list.
    load.failed(failure);
    EXPECT_EQ(load.kind(), RouteListLoad::Kind::routes);
    // Exception pointers are equal when they refer to the same exception object, so this checks
    // that the failure is passed on and not wrapped in a new one.
    EXPECT_EQ(load.error(), failure);
    EXPECT_EQ(idsOf(load.routes()), (QStringList{"a", "b"}));
    load.received({listRoute("c")});
    EXPECT_FALSE(load.error());
    // A new answer replaces the earlier one: one document is counted, not the two before it plus
    // one.
    EXPECT_EQ(load.documentCount(), 1);
}

}  // namespace vrex::testing
