// What the paper card says without a screen: the climber's name with its fallback, the category
// line only where the competition uses categories, and the columns' cells in the given order.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "features/competitions/presentation/paper/CompPaperParts.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

class CompPaperPartsTest : public ::testing::Test {
protected:
    std::shared_ptr<const l10n::AppLocalizations> english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
};

TEST_F(CompPaperPartsTest, theEntrantsTrimmedNameWinsElseTheScorecardsName)
{
    Scorecard card;
    card.climberName = QStringLiteral("cyril88");
    // Three inputs, two outcomes: a name with text is trimmed and used, while a name of blanks
    // alone counts as missing, just like nullopt.
    EXPECT_EQ(compPaperClimberName(QStringLiteral("  Cyril Novák "), card), QStringLiteral("Cyril Novák"));
    EXPECT_EQ(compPaperClimberName(QStringLiteral("   "), card), QStringLiteral("cyril88"));
    EXPECT_EQ(compPaperClimberName(std::nullopt, card), QStringLiteral("cyril88"));
}

TEST_F(CompPaperPartsTest, theCategoryLineIsFilledOnlyWhenTheCompetitionUsesCategoriesAndBothAreKnown)
{
    CompetitionEntity withCategories;
    withCategories.useCategories = true;
    // This relies on useCategories being false by default.
    CompetitionEntity without;
    struct Case {
        std::optional<CompetitionEntity> competition;
        std::optional<CompCategory> category;
        QString text;
    };
    // The first two rows have all that is needed. Each of the others takes away one condition: the
    // category, the competition's use of categories, or the competition itself, and each must give
    // an empty text.
    const Case cases[] = {
        {withCategories, CompCategory::Men, QStringLiteral("Men")},
        {withCategories, CompCategory::Women, QStringLiteral("Women")},
        {withCategories, std::nullopt, QString()},
        {without, CompCategory::Women, QString()},
        {std::nullopt, CompCategory::Men, QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(compPaperCategoryText(*english, c.competition, c.category), c.text);
}

TEST_F(CompPaperPartsTest, cellsFollowTheBouldersOrderAndAnUntriedBoulderIsEmpty)
{
    // The first boulder gets no result at all. Results are matched by boulder id, so it must yield
    // an empty cell and not shift the other two to the left.
    std::vector<CompetitionBoulder> boulders(3);
    boulders[0].id = QStringLiteral("x");
    boulders[1].id = QStringLiteral("flash");
    boulders[2].id = QStringLiteral("tried");
    Scorecard card;
    BoulderAttempt flash;
    flash.boulderId = QStringLiteral("flash");
    flash.tops = 1;
    flash.attemptsToTop = 1;
    flash.zoneAttempts = 1;
    flash.attemptsToZone = 1;
    // withResult hands back the changed card, so the result has to be assigned or it is lost.
    card = card.withResult(flash);
    BoulderAttempt tried;
    tried.boulderId = QStringLiteral("tried");
    // Only failures are recorded, so the cell shows 4 attempts and leaves zone and top unset.
    tried.failedAttempts = 4;
    card = card.withResult(tried);
    const std::vector<PaperCell> cells = compPaperCells(boulders, card);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_TRUE(cells[0].isEmpty());
    // The values are attempts, zone and top. A flash has no failed attempts, but the successful
    // one counts, so attempts is 1.
    EXPECT_EQ(cells[1], (PaperCell{1, 1, 1}));
    EXPECT_EQ(cells[2], (PaperCell{4, std::nullopt, std::nullopt}));

    const paper::PaperSheetData data =
        compPaperSheetData(*english, CompPaperContent{.boulders = boulders, .cells = cells, .climberName = QStringLiteral("Eva")});
    // The row labels come from the catalogue passed in, so these texts are tied to the English
    // one.
    EXPECT_EQ(data.texts.attemptsLabel, QStringLiteral("Attempts"));
    EXPECT_EQ(data.texts.zoneLabel, QStringLiteral("Zone"));
    EXPECT_EQ(data.texts.topLabel, QStringLiteral("Top"));
    EXPECT_EQ(data.texts.signatureLabel, QStringLiteral("Signature"));
    // A missing value is written as nothing, not as 0, so the box on the paper stays blank.
    EXPECT_EQ(paper::paperValue(std::nullopt), QString());
    EXPECT_EQ(paper::paperValue(12), QStringLiteral("12"));
}

}  // namespace
}  // namespace vrex::testing
