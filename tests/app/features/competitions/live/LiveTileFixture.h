/*
 * Shows one BoulderLiveTile with sample data and replaces the process-wide hooks it relies on for
 * the length of a test. SetUp installs the catalogue lookup and the haptic observer, which both
 * write to or read from the fixture, and TearDown removes them once the page is gone. A test calls
 * showTile first and then click or later, which let pending events run before returning. Results
 * the tile reports collect in received, unless the test brings its own onChanged.
 */
#pragma once

// The live tile on a themed page in a window: the English catalogue, the app's clock under the
// test's hand, animations instant, haptic clicks counted.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/theme/ThemeMode.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/ServerClock.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/competitions/presentation/live/BoulderLiveTile.h"
#include "features/competitions/presentation/live/TileButtons.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/scopes/Haptics.h"
#include "tests/support/BackgroundPage.h"

#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace vrex::testing {

inline CompetitionBoulder liveTileBoulder(const QString& id = QStringLiteral("b1"), std::int64_t order = 2)
{
    CompetitionBoulder boulder;
    boulder.id = id;
    boulder.competitionId = QStringLiteral("c1");
    boulder.name = QStringLiteral("Blue Traverse");
    boulder.order = order;
    boulder.grade = QStringLiteral("6A");
    return boulder;
}

// The boulder id is fixed to b1, so the result fits a default liveTileBoulder but not one made
// with another id. The values pass through normalized, so a test should not count on reading back
// exactly what it gave.
inline BoulderAttempt liveTileResult(std::int64_t failed, std::int64_t zoneAttempts, std::int64_t tops,
                                     std::optional<std::int64_t> toZone, std::optional<std::int64_t> toTop,
                                     const QDateTime& at)
{
    BoulderAttempt result;
    result.competitionId = QStringLiteral("c1");
    result.boulderId = QStringLiteral("b1");
    result.climberUid = QStringLiteral("climber");
    result.climberName = QStringLiteral("Cyril");
    result.failedAttempts = failed;
    result.zoneAttempts = zoneAttempts;
    result.tops = tops;
    result.attemptsToZone = toZone;
    result.attemptsToTop = toTop;
    result.updatedAt = at;
    return result.normalized();
}

class LiveTileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        ServerClock::observe(clock.now(), clock.now());
        scopes::Haptics::setObserver([this](scopes::HapticKind kind) { haptics.push_back(kind); });
    }
    void TearDown() override
    {
        // The page goes first, and its deferred deletions are carried out, while the hooks still
        // work. Both lambdas capture this fixture, so they must be removed before it is destroyed.
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scopes::Haptics::setObserver({});
        setCatalogueLookup({});
    }

    // A page of 420 wide holding the tile, shown.
    BoulderLiveTile* showTile(BoulderLiveTileOptions options, ThemeMode mode = ThemeMode::light)
    {
        // A second call destroys the earlier page together with its tile, so pointers from the
        // first call must not be used afterwards.
        page = std::make_unique<BackgroundPage>();
        (new ThemeHost(page.get(), false))->setMode(mode);
        auto* column = new QVBoxLayout(page.get());
        column->setContentsMargins(12, 12, 12, 12);
        options.flags.competitionId = QStringLiteral("c1");
        options.flags.climberUid = QStringLiteral("climber");
        options.flags.climberName = QStringLiteral("Cyril");
        // The default handler never suspends, so the result is already in received when the call
        // returns.
        if (!options.onChanged)
            options.onChanged = [this](BoulderAttempt result) -> QCoro::Task<> {
                received.push_back(result);
                co_return;
            };
        auto* tile = new BoulderLiveTile(std::move(options), page.get());
        column->addWidget(tile);
        column->addStretch(1);
        page->resize(420, 760);
        page->show();
        settle();
        return tile;
    }

    static TileButton* button(BoulderLiveTile* tile, const char* name)
    {
        return tile->findChild<TileButton*>(QString::fromLatin1(name));
    }
    void click(BoulderLiveTile* tile, const char* name)
    {
        TileButton* target = button(tile, name);
        ASSERT_NE(target, nullptr) << name;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        settle();
    }
    void later(std::chrono::milliseconds by = std::chrono::milliseconds(150))
    {
        clock.advance(by);
        settle();
    }
    static void settle()
    {
        // Handling one event can post another, so a single round might leave work behind. None of
        // the rounds moves the manual clock; only later does.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    motion::ScopedDurationScale instant{0};
    clock::ManualClock clock;
    // Declared after the clock it refers to, so that it is destroyed first and the clock is never
    // left installed after its end.
    clock::ScopedClock installed{clock};
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::unique_ptr<BackgroundPage> page;
    std::vector<BoulderAttempt> received;
    std::vector<scopes::HapticKind> haptics;
};

}  // namespace vrex::testing
