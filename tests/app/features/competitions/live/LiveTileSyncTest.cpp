// The tile handing its results to the real sync engine over the competition repository on the
// embedded backend with the app's rules: taps reach the stored scorecard, and the engine's own
// (older) scorecard passed back while a tap is on its way does not undo it.
#include "features/competitions/presentation/live/BoulderLiveTile.h"
#include "features/competitions/presentation/live/TileButtons.h"
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/widgets/WidgetCatalogue.h"
#include "tests/app/features/competitions/ScorecardSyncFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using std::chrono::milliseconds;

class LiveTileSyncTest : public ScorecardSyncTest {
protected:
    void SetUp() override
    {
        ScorecardSyncTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    void TearDown() override
    {
        tile.reset();
        setCatalogueLookup({});
        ScorecardSyncTest::TearDown();
    }
    std::optional<BoulderAttempt> engineResult(const QString& boulder) const
    {
        const BoulderAttempt* found = engine->state().scorecard.results.find(boulder);
        if (!found) return std::nullopt;
        return *found;
    }
    void tapButton(const char* name)
    {
        auto* target = tile->findChild<TileButton*>(QString::fromLatin1(name));
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        settle();
    }

    std::shared_ptr<const l10n::AppLocalizations> english;
    std::unique_ptr<BoulderLiveTile> tile;
};

TEST_F(LiveTileSyncTest, tapsReachTheStoredScorecardThroughTheEngine)
{
    open();
    CompetitionBoulder boulder;
    boulder.id = QStringLiteral("b1");
    boulder.competitionId = QStringLiteral("c1");
    boulder.name = QStringLiteral("Arete");
    BoulderLiveTileOptions options{.flags = {.competitionId = QStringLiteral("c1"), .climberUid = climber,
                                             .climberName = QStringLiteral("Cyril")},
                                   .boulder = boulder};
    options.onChanged = [this](BoulderAttempt result) -> QCoro::Task<> {
        engine->updateResult(result);
        co_return;
    };
    options.confirmTop = [](QWidget*, QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
    tile = std::make_unique<BoulderLiveTile>(std::move(options));
    tile->resize(420, 700);
    tile->show();
    settle();

    tapButton("comp_tile_plus");
    pump(milliseconds(200));
    tapButton("comp_tile_plus");
    // The host passes the engine's result; at worst it is as new as the tile's, never older.
    tile->setAttempt(engineResult(QStringLiteral("b1")));
    EXPECT_EQ(tile->base().failedAttempts, 2);
    pump(milliseconds(200));
    tapButton("comp_tile_top");
    pump(milliseconds(2000));
    const std::optional<ValueMap> stored = storedResult(QStringLiteral("b1"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value(QStringLiteral("t")), Value(1));
    tile->setAttempt(engineResult(QStringLiteral("b1")));
    EXPECT_EQ(tile->base().tops, 1);
    EXPECT_EQ(tile->base().attemptsToTop, 3);
    EXPECT_EQ(tile->status(), CompBoulderStatus::top);
    EXPECT_EQ(status(), ScorecardSyncStatus::synced);
}

}  // namespace
}  // namespace vrex::testing
