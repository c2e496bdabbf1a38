// The route list's search: which texts of a route it looks at, search across grade scales and tag
// languages, and the index that normalises once per list giving fuzzyFilter's own results.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/grade/GradeFormat.h"
#include "core/utils/FuzzySearch.h"
#include "features/walls/domain/detail/RouteListChoices.h"
#include "features/walls/domain/detail/RouteSearchIndex.h"
#include "features/walls/domain/detail/WallRouteListRules.h"
#include "tests/app/features/walls/detail/RouteListFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {

namespace {

// The tests share one small wall whose routes are each findable through a different kind of text.
// The tag strings are built from the dereferenced catalogue, so english must stay declared before
// tags.
class RouteListSearchTest : public ::testing::Test {
protected:
    std::shared_ptr<const l10n::AppLocalizations> english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    RouteTagStringsOf<l10n::AppLocalizations> tags{*english};

    // The order matters: tests pick routes by position, such as routes[2] for "together" and
    // routes[3] for "tagged". Changing a text here can change which route ranks first in the
    // search cases below.
    std::vector<ClimbingRoute> wall() const
    {
        ClimbingRoute font = listRoute("font", 0, "6B");
        font.name = QStringLiteral("Čierna diera");
        ClimbingRoute vGraded = listRoute("vGraded", 1, "V7");
        vGraded.name = QStringLiteral("Moonrise");
        vGraded.creatorName = QStringLiteral("Jana Nováková");
        ClimbingRoute together = listRoute("together", 2, "7A+");
        together.name = QStringLiteral("Strecha");
        together.coAuthorIds = {"u2", "u3"};
        together.coAuthorNames = {"Peter Kráľ", "Anna Horváth"};
        together.description = QStringLiteral("Start sitting in the dark corner");
        ClimbingRoute tagged = withTags(listRoute("tagged", 3, "?"), {"Previs", "Dynamické", "✨"});
        tagged.name = QStringLiteral("Skok");
        // An empty description adds no field, so the expected list for this route goes from the
        // setter straight to the tags.
        tagged.description = QString();
        ClimbingRoute project = listRoute("project", 4, "P");
        project.name = QStringLiteral("Diera v strope");
        return {font, vGraded, together, tagged, project};
    }
};

}  // namespace

TEST_F(RouteListSearchTest, FieldsAreNameGradeAuthorsDescriptionAndTagsWithTheirLabels)
{
    const std::vector<ClimbingRoute> routes = wall();
    EXPECT_EQ(searchFieldsOf(routes[2], tags),
              (QStringList{"Strecha", GradeFormat::searchText(QStringLiteral("7A+")), "Setter", "Peter Kráľ", "Anna Horváth",
                           "Start sitting in the dark corner"}));
    // Each stored tag is followed at once by its English label, "Previs" by "Overhang" for
    // example, so a search in either language finds the route.
    EXPECT_EQ(searchFieldsOf(routes[3], tags),
              (QStringList{"Skok", GradeFormat::searchText(QStringLiteral("?")), "Setter", "Previs", "Overhang", "Dynamické",
                           "Dyno", "✨", "Generator"}));
}

TEST_F(RouteListSearchTest, FindsAcrossGradeScalesAuthorsAccentsAndTagLanguages)
{
    const std::vector<ClimbingRoute> routes = wall();
    const RouteSearchIndex index(routes, tags);
    // Queries are UTF-8 literals, and firstHit is the id of the route expected on top. Only the
    // first result is compared, because a fuzzy search may let weaker matches follow.
    struct Case {
        const char* query;
        QString firstHit;
    };
    const Case cases[] = {
        {"V4", "font"},          // a V grade finds a Font-graded route
        {"7a", "vGraded"},       // and a Font grade a V-graded one
        {"cierna", "font"},      // accents left out
        {"novakova", "vGraded"}, // the creator
        {"horvath", "together"}, // a co-author
        {"corner", "together"},  // the description
        {"overhang", "tagged"},  // a tag's label in the user's language
        {"dynamicke", "tagged"}, // the stored tag
        {"moonrsie", "vGraded"}, // a typing error
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const std::vector<ClimbingRoute> found = index.filter(routes, QString::fromUtf8(c.query));
        // This stops the test before front() is called on an empty vector, which would be
        // undefined; the cases after it are then not run.
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.front().id, c.firstHit);
    }
    EXPECT_TRUE(index.filter(routes, QStringLiteral("zzzzqx")).empty());
    EXPECT_EQ(index.filter(routes, QStringLiteral("   ")).size(), routes.size()) << "no tokens: all routes";
}

TEST_F(RouteListSearchTest, TheIndexGivesFuzzyFiltersScoresAndOrder)
{
    std::vector<ClimbingRoute> routes = wall();
    // More routes with repeated words, so that ties and shared tokens are many.
    for (int i = 0; i < 60; ++i) {
        // The remainders mix the values in different rhythms. Route 5 is "Strecha 5", 6A, "Crimp",
        // by Eva Bieliková; route 33 has the same name, tag and creator but is a V3. Names repeat
        // every 28 routes, which gives the ties that put the order to the test.
        ClimbingRoute route = withTags(listRoute(QStringLiteral("n%1").arg(i), i, i % 3 ? "6A" : "V3"),
                                       i % 4 ? QStringList{"Crimp"} : QStringList{"Sloper", "Pinch"});
        route.name = QStringList{"Diera", "Strecha", "Hrana", "Moon"}[i % 4] + QStringLiteral(" %1").arg(i % 7);
        route.creatorName = i % 2 ? QStringLiteral("Eva Bieliková") : QStringLiteral("Martin Šimko");
        routes.push_back(route);
    }
    // One index answers every query below, while applySearch gets the routes and tags afresh each
    // time; both must return the same ids in the same order.
    const RouteSearchIndex index(routes, tags);
    const QStringList queries{"diera", "dier", "die", "moon 3", "strecha 6", "6a", "v3", "crimp", "slopr", "eva",
                              "simko", "čierna diera", "dyno", "gen", "x", "hrana", "6b+ 7a", "ab", "overhng"};
    for (const QString& query : queries) {
        SCOPED_TRACE(query.toStdString());
        EXPECT_EQ(idsOf(index.filter(routes, query)), idsOf(applySearch(routes, query, tags)));
        // The list comparison alone could hide scores that differ without changing the order, so
        // each route's score is compared too, non-matching routes included.
        const FuzzyQuery prepared(query);
        for (const ClimbingRoute& route : routes)
            EXPECT_EQ(index.score(route.id, prepared), prepared.score(searchFieldsOf(route, tags))) << route.id.toStdString();
    }
    // A narrowed list keeps its own order among equal scores.
    std::vector<ClimbingRoute> reversed(routes.rbegin(), routes.rend());
    // The index was built from the original order, but equal scores must follow the order of the
    // list handed to filter(). Ties taken from the index's own order would fail here.
    EXPECT_EQ(idsOf(index.filter(reversed, QStringLiteral("diera"))), idsOf(applySearch(reversed, QStringLiteral("diera"), tags)));
    // An id the index does not hold scores 0, like a route that does not match.
    EXPECT_EQ(index.score(QStringLiteral("absent"), FuzzyQuery(QStringLiteral("diera"))), 0);
}

// Scoring prepared fields must equal scoring the plain texts, also for an empty field, an empty
// query, accents and the German sharp s. The loop checks only that both ways agree, not that a
// query matches.
TEST_F(RouteListSearchTest, PreparedFieldsScoreAsTheTextsDo)
{
    const QStringList fields{"Práca nôh", "", "Straße 12", "V4 6B/6B+ V4"};
    for (const QString& query : {QStringLiteral("praca"), QStringLiteral("strasse"), QStringLiteral("6b"), QString(),
                                 QStringLiteral("nohpraca"), QStringLiteral("zz")}) {
        const FuzzyQuery prepared(query);
        EXPECT_EQ(prepared.score(FuzzyFields(fields)), prepared.score(fields)) << query.toStdString();
    }
    // Fields with no letters or digits leave nothing to match, so the score is 0.
    EXPECT_EQ(FuzzyQuery(QStringLiteral("a")).score(FuzzyFields(QStringList{"", " - "})), 0);
}

TEST_F(RouteListSearchTest, WhileSearchingTheSortIsLeftOutAndGroupingStays)
{
    std::vector<ClimbingRoute> routes = wall();
    // "Čierna diera" goes to sector B and "Diera v strope" to sector A, the reverse of their order
    // on the wall, so the expected result shows the sectors' order rather than the list's.
    routes[0].sectorId = QStringLiteral("B");
    routes[4].sectorId = QStringLiteral("A");
    const std::vector<WallSector> sectors{listSector("A", "Alpha"), listSector("B", "Beta")};
    const RouteSearchIndex index(routes, tags);
    RouteListChoices area(RouteListPlace{true, false}, std::nullopt);
    // The inputs keep pointers to the choices, the index and the sectors, so these locals must
    // outlive every shownList call that uses them.
    WallRouteListRules::ShownListInputs inputs{&area, true, QStringLiteral("diera"), &index, nullptr, nullptr, &sectors};
    // "Čierna diera" and "Diera v strope" both match; grouped, sector A's comes first.
    EXPECT_EQ(idsOf(WallRouteListRules::shownList(routes, inputs)), (QStringList{"project", "font"}));
    RouteListChoices indoor(RouteListPlace{false, false}, std::nullopt);
    // A sort mode is set on purpose: the result must still equal the index's own order, which it
    // would not have to if sorting by age were applied while searching.
    indoor.setSortMode(RouteListSort::oldest);
    inputs.choices = &indoor;
    EXPECT_EQ(idsOf(WallRouteListRules::shownList(routes, inputs)), idsOf(index.filter(routes, QStringLiteral("diera"))));
    inputs.query = QStringLiteral("nothing like it");
    EXPECT_TRUE(WallRouteListRules::shownList(routes, inputs).empty());
}

}  // namespace vrex::testing
