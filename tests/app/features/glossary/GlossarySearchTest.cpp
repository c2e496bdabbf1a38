// The glossary's search: the five tiers, the worst tier of several tokens, glossary order within a
// tier, accents and case, the length rules of typos, and the edit distance and tokens it uses.
#include "core/utils/FuzzySearch.h"
#include "features/glossary/domain/Glossary.h"
#include "tests/app/features/glossary/GlossaryFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

GlossaryTextMap glossaryMap(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    GlossaryTextMap map;
    for (const auto& [key, value] : entries) map.emplace_back(QString::fromUtf8(key), QString::fromUtf8(value));
    return map;
}

// Terms in several languages; positions matter for the order within a tier.
Glossary searchGlossary()
{
    std::vector<GlossaryTerm> terms;
    terms.emplace_back("crimp", "holds", glossaryMap({{"sk", "Lišta"}, {"en", "Crimp"}, {"pl", "Krawądka"}}),
                       glossaryMap({{"sk", "Úzka hrana pre prsty."}, {"en", "A narrow edge for the fingertips."}}));
    terms.emplace_back("pinch", "holds", glossaryMap({{"sk", "Štipák"}, {"en", "Pinch"}}),
                       glossaryMap({{"en", "A hold squeezed between thumb and fingers, like a narrow crimp."}}));
    terms.emplace_back("heel", "moves", glossaryMap({{"sk", "Zaháknutie pätou"}, {"en", "Heel hook"}, {"ru", "Хук пяткой"}}),
                       glossaryMap({{"en", "The heel pulls on a hold."}}));
    terms.emplace_back("overhang", "terrain", glossaryMap({{"sk", "Previs"}, {"en", "Overhang"}, {"fr", "Dévers"}}),
                       glossaryMap({{"en", "A wall steeper than vertical."}}));
    terms.emplace_back("campus", "training", glossaryMap({{"en", "Campus board"}, {"cs", "Kampusová deska"}}),
                       glossaryMap({{"en", "Training on rungs without feet, for finger strength."}}));
    terms.emplace_back("beta", "slang", glossaryMap({{"en", "Beta"}}),
                       glossaryMap({{"en", "How to climb a problem; the sequence of moves."}}));
    std::vector<GlossaryCategory> categories;
    for (const char* id : {"holds", "moves", "terrain", "training", "slang"}) categories.push_back({.id = id});
    return Glossary(std::move(categories), std::move(terms));
}

QStringList found(const Glossary& g, const char* query)
{
    QStringList ids;
    for (const GlossaryTerm* t : g.search(QString::fromUtf8(query))) ids << t->id();
    return ids;
}

struct SearchCase {
    const char* query;
    QStringList ids;
};

void PrintTo(const SearchCase& c, std::ostream* out)
{
    *out << '"' << c.query << '"';
}

class GlossarySearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(GlossarySearch, ranksByWorstTierThenPosition)
{
    static const Glossary g = searchGlossary();
    EXPECT_EQ(found(g, GetParam().query), GetParam().ids) << GetParam().query;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlossarySearch,
    ::testing::Values(
        // Nothing to search for.
        SearchCase{"", {}}, SearchCase{"   ", {}}, SearchCase{" ,.;-!? ", {}},
        // Tier 0 (a name word starts with it) before tier 2 (in a definition), each in file order.
        SearchCase{"crimp", {"crimp", "pinch"}},
        SearchCase{"nar", {"crimp", "pinch"}},
        // Tier 1: inside a name word, not at its start; before the definitions.
        SearchCase{"ook", {"heel"}},
        SearchCase{"ver", {"overhang"}},
        // Accents and case: typed plainly finds the accented name, and the other way round.
        SearchCase{"stipak", {"pinch"}}, SearchCase{"ŠTÍPÁK", {"pinch"}}, SearchCase{"lista", {"crimp"}},
        SearchCase{"devers", {"overhang"}}, SearchCase{"kampus", {"campus"}},
        // Other scripts.
        SearchCase{"пяткой", {"heel"}},
        // Typos: a 3-letter token needs an exact hit; 4 to 7 letters allow one edit; 8 and more two.
        SearchCase{"bet", {"beta", "pinch"}}, SearchCase{"bext", {}}, SearchCase{"bteq", {}},
        SearchCase{"crmp", {"crimp", "campus", "pinch"}},
        SearchCase{"cirmp", {"crimp", "pinch"}}, SearchCase{"pinhc", {"pinch"}},
        SearchCase{"krawadka", {"crimp"}}, SearchCase{"krwadka", {"crimp"}}, SearchCase{"kwardak", {}},
        SearchCase{"ovrehnag", {"overhang"}}, SearchCase{"ovrehnagx", {}}, SearchCase{"ovrehangx", {"overhang"}},
        SearchCase{"zahaknutei", {"heel"}}, SearchCase{"pyatkoj", {}}, SearchCase{"пятклй", {"heel"}},
        // A slightly misspelt beginning of a longer word.
        SearchCase{"zahakn", {"heel"}}, SearchCase{"zahskn", {"heel"}},
        // Tier 3 (a name word near) before tier 4 (a definition word near).
        SearchCase{"sqeezed", {"pinch"}}, SearchCase{"fingerz", {"crimp", "pinch", "campus"}},
        // Two tokens: both must match; the worse tier ranks the term.
        SearchCase{"narrow crimp", {"crimp", "pinch"}}, SearchCase{"crimp pinch", {"pinch"}},
        SearchCase{"heel kook", {"heel"}}, SearchCase{"beta overhang", {}}));

TEST(GlossarySearch, aTermMatchingTierZeroAndTwoRanksBehindBothTierZero)
{
    std::vector<GlossaryTerm> terms;
    terms.emplace_back("mixed", "a", glossaryMap({{"en", "Flash"}}), glossaryMap({{"en", "A send first go."}}));
    terms.emplace_back("both", "a", glossaryMap({{"en", "Flash send"}}), GlossaryTextMap{});
    terms.emplace_back("inside", "a", glossaryMap({{"en", "Reflash resend"}}), GlossaryTextMap{});
    const Glossary g({{.id = "a"}}, std::move(terms));
    EXPECT_EQ(found(g, "flash send"), (QStringList{"both", "inside", "mixed"}));
}

TEST(GlossarySearch, theLengthRulesOfNear)
{
    // 6 letters, one insertion away from a 7-letter word; and a longer word's first six letters.
    EXPECT_TRUE(glossaryNear(u"sloper", u"slopper", 1));
    EXPECT_TRUE(glossaryNear(u"slopar", u"sloperish", 1));
    EXPECT_FALSE(glossaryNear(u"slapar", u"sloperish", 1));
    EXPECT_FALSE(glossaryNear(u"sloper", u"slo", 1));
    EXPECT_TRUE(glossaryNear(u"overhnag", u"overhang", 2));
    EXPECT_FALSE(glossaryNear(u"ovrhngxx", u"overhang", 2));
    // A shorter word is only whole.
    EXPECT_FALSE(glossaryNear(u"slopers", u"slop", 1));
}

struct DistanceCase {
    const char16_t* a;
    const char16_t* b;
    int distance;
};

void PrintTo(const DistanceCase& c, std::ostream* out)
{
    *out << QString::fromUtf16(c.a).toStdString() << "/" << QString::fromUtf16(c.b).toStdString();
}

class GlossaryEditDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(GlossaryEditDistance, countsInsertionsDeletionsSubstitutionsAndSwaps)
{
    EXPECT_EQ(editDistance(GetParam().a, GetParam().b), GetParam().distance);
    EXPECT_EQ(editDistance(GetParam().b, GetParam().a), GetParam().distance);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlossaryEditDistance,
                         ::testing::Values(DistanceCase{u"", u"", 0}, DistanceCase{u"", u"abc", 3},
                                           DistanceCase{u"crimp", u"crimp", 0}, DistanceCase{u"crimp", u"cirmp", 1},
                                           DistanceCase{u"crimp", u"crmp", 1}, DistanceCase{u"crimp", u"scrimp", 1},
                                           DistanceCase{u"crimp", u"craml", 2}, DistanceCase{u"ca", u"abc", 3},
                                           DistanceCase{u"пятка", u"пяткой", 2}));

TEST(GlossaryTokens, splitAtEverythingButLettersAndDigits)
{
    EXPECT_EQ(searchTokens(QStringLiteral("heel-hook, 7a+ (V4)")), (QStringList{"heel", "hook", "7a", "V4"}));
    EXPECT_EQ(searchTokens(QStringLiteral("  ;; ")), QStringList{});
    EXPECT_EQ(searchTokens(QStringLiteral("zaháknutie pätou")), (QStringList{"zaháknutie", "pätou"}));
    EXPECT_EQ(searchTokens(QStringLiteral("хук_пяткой")), (QStringList{"хук", "пяткой"}));
}

TEST(GlossarySearch, termsKeepTheirNormalisedFormsFromTheFile)
{
    const Glossary g = Glossary::parse(glossaryFixtureJson());
    const GlossaryTerm& crimp = g.terms()[0];
    EXPECT_EQ(crimp.searchName(), QStringLiteral("lista crimp lista зацеп"));
    EXPECT_EQ(crimp.nameTokens(), (QStringList{"lista", "crimp", "lista", "зацеп"}));
    EXPECT_EQ(crimp.textTokens().front(), "uzka");
    // The term of an unknown category is nowhere.
    EXPECT_TRUE(found(g, "orphan").isEmpty());
    EXPECT_EQ(found(g, "crimp"), QStringList{"crimp"});
}

}  // namespace
}  // namespace vrex::testing

namespace vrex::testing {
namespace {

// The search reaches terms through the glossary's distinct words; a term's own rule must agree.
TEST(GlossarySearch, theWordIndexAgreesWithEachTermsOwnTiers)
{
    const Glossary g = searchGlossary();
    for (const char* query : {"k", "cr", "crimp", "cirmp", "narow edge", "fingerz", "ovrehnag", "пятклй", "zahskn",
                              "a", "the hold", "xyz", "campus strength", "tips"}) {
        const QStringList tokens = searchTokens(normalizeForSearch(QString::fromUtf8(query)));
        std::vector<std::pair<int, int>> expected;
        for (int position = 0; position < static_cast<int>(g.terms().size()); ++position) {
            int worst = 0;
            bool all = true;
            for (const QString& token : tokens) {
                const std::optional<int> tier = g.terms()[static_cast<std::size_t>(position)].tierOf(token);
                if (!tier) all = false;
                else worst = std::max(worst, *tier);
            }
            if (all) expected.emplace_back(worst, position);
        }
        std::sort(expected.begin(), expected.end());
        QStringList expectedIds;
        for (const auto& [tier, position] : expected) expectedIds << g.terms()[static_cast<std::size_t>(position)].id();
        EXPECT_EQ(found(g, query), expectedIds) << query;
    }
}

}  // namespace
}  // namespace vrex::testing
