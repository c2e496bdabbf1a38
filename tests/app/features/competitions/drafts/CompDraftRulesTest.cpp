// Judging a draft, the publishing update and the password's dots, as tables without widgets.
#include "features/competitions/presentation/drafts/CompDraftRules.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// Fills in the name, place and cover. The boulders and the password are not part of the entity and
// are handed to the judgement separately, so each case can vary them alone.
CompetitionEntity readyDraft(std::optional<std::int64_t> planned)
{
    CompetitionEntity c;
    c.id = QStringLiteral("c1");
    c.draft = true;
    c.name = QStringLiteral("Spring Cup");
    c.location = QStringLiteral("Boulder Bar");
    c.photoUrl = QStringLiteral("https://example.invalid/cover.jpg");
    c.plannedBoulders = planned;
    return c;
}

// The complete boulders come first: boulders(1, 2) gives b0 complete, then b1 and b2 incomplete.
std::vector<CompetitionBoulder> boulders(int complete, int incomplete)
{
    std::vector<CompetitionBoulder> list;
    for (int i = 0; i < complete + incomplete; ++i) {
        CompetitionBoulder b;
        b.id = QStringLiteral("b%1").arg(i);
        b.incomplete = i >= complete;
        list.push_back(b);
    }
    return list;
}

TEST(CompDraftRulesTest, whatADraftLacks)
{
    using M = std::vector<CompMissing>;
    // Each row starts from a draft with name, place and cover, so only the boulders or the
    // password can be lacking. The password rows fix the limit between two and three characters,
    // and five blanks show that length alone is not enough. In "one of three" three boulders
    // exist, but only one is complete against three planned.
    const struct {
        const char* what;
        std::optional<std::int64_t> planned;
        int complete;
        int incomplete;
        std::optional<QString> password;
        M expected;
    } cases[] = {
        {"ready", 2, 2, 0, QStringLiteral("abc"), {}},
        {"two characters", 1, 1, 0, QStringLiteral("ab"), {CompMissing::password}},
        {"five blanks", 1, 1, 0, QStringLiteral("     "), {CompMissing::password}},
        {"not stored", 1, 1, 0, std::nullopt, {CompMissing::password}},
        {"planned 0: one is enough", 0, 1, 0, QStringLiteral("abc"), {}},
        {"not planned: one is enough", std::nullopt, 1, 0, QStringLiteral("abc"), {}},
        {"incomplete ones do not count", std::nullopt, 0, 3, QStringLiteral("abc"), {CompMissing::boulders}},
        {"one of three", 3, 1, 2, QStringLiteral("abc"), {CompMissing::boulders}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compDraftMissing(readyDraft(c.planned), boulders(c.complete, c.incomplete), c.password), c.expected) << c.what;
    // Nameless, without boulders and without a password, yet nothing is reported: the list of
    // missing things is for drafts only.
    CompetitionEntity published = readyDraft(3);
    published.draft = false;
    published.name.clear();
    EXPECT_TRUE(compDraftMissing(published, {}, std::nullopt).empty());
    EXPECT_EQ(compCompleteBoulders(boulders(2, 3)), 2);
}

TEST(CompDraftRulesTest, aDraftIsBlockedUntilItsMissingListIsKnownAndEmpty)
{
    CompetitionEntity draft = readyDraft(1);
    // No list means that the judgement is not known yet, which blocks just as a missing cover
    // does. Only a list that is present and empty releases the draft.
    EXPECT_TRUE(compVisibilityBlocked(draft, std::nullopt));
    EXPECT_TRUE(compVisibilityBlocked(draft, std::vector<CompMissing>{CompMissing::cover}));
    EXPECT_FALSE(compVisibilityBlocked(draft, std::vector<CompMissing>{}));
    // Once published, the competition is not blocked even while the list is unknown.
    draft.draft = false;
    EXPECT_FALSE(compVisibilityBlocked(draft, std::nullopt));
}

TEST(CompDraftRulesTest, publishingIsOneUpdateAndHidingNeverBringsTheDraftBack)
{
    const CompetitionEntity draft = readyDraft(1);
    // Both fields go into one map, so the competition cannot become visible while still marked as
    // a draft. The draft field is deleted, not set to false.
    const firestore::ValueMap publish = compVisibilityChange(draft, true);
    EXPECT_EQ(publish, (firestore::ValueMap{{QStringLiteral("isHiddenFromWalls"), false},
                                            {QStringLiteral("draft"), firestore::FieldValue::deleteField()}}));
    // A draft that is hidden again stays a draft.
    EXPECT_EQ(compVisibilityChange(draft, false), (firestore::ValueMap{{QStringLiteral("isHiddenFromWalls"), true}}));
    CompetitionEntity published = draft;
    published.draft = false;
    // On a published competition either direction touches the flag alone, so hiding it does not
    // write the draft field again.
    EXPECT_EQ(compVisibilityChange(published, false), (firestore::ValueMap{{QStringLiteral("isHiddenFromWalls"), true}}));
    EXPECT_EQ(compVisibilityChange(published, true), (firestore::ValueMap{{QStringLiteral("isHiddenFromWalls"), false}}));
}

TEST(CompDraftRulesTest, theHiddenPasswordShowsFourToTwelveDots)
{
    const struct {
        int length;
        int dots;
    } cases[] = {{0, 4}, {2, 4}, {4, 4}, {5, 5}, {12, 12}, {20, 12}};
    // The dots follow the length only between 4 and 12: 2 characters give 4 dots, 5 give 5 and 20
    // give 12. Very short and very long passwords therefore do not show their real length.
    for (const auto& c : cases) {
        const QString dots = compPasswordDots(QString(c.length, QLatin1Char('x')));
        EXPECT_EQ(dots, QString(c.dots, QChar(0x2022))) << c.length;
    }
}

}  // namespace
}  // namespace vrex
