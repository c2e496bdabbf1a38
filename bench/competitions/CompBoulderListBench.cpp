// The organiser's boulder list of 200 boulders: the list made in a session's scope, its boulders
// delivered, every row built and the whole list laid out offscreen at 420 px (tab form, and the
// embedded form at its natural height in a scrolling page), with the first frame. Bound: under 50 ms.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "bench/support/BenchMain.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/competitions/presentation/boulders/CompBoulderRow.h"
#include "features/competitions/presentation/boulders/CompBouldersEditor.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<vrex::CompetitionBoulder> twoHundredBoulders()
{
    std::vector<vrex::CompetitionBoulder> boulders;
    for (int i = 0; i < 200; ++i) {
        vrex::CompetitionBoulder b;
        b.id = QStringLiteral("b%1").arg(i);
        b.competitionId = QStringLiteral("c");
        b.name = QStringLiteral("Boulder %1 on the left wall").arg(i + 1);
        b.order = i;
        // Every fifth boulder has no grade and is marked incomplete below, 40 of the 200. The
        // others alternate by index: boulder 2 gets 6B+, boulder 3 gets V4.
        if (i % 5 != 0) b.grade = i % 2 == 0 ? QStringLiteral("6B+") : QStringLiteral("V4");
        // Gives 0 to 3 photos in turn, so rows with and without photos are both built: boulder 4
        // has none, boulder 7 has three.
        for (int p = 0; p < i % 4; ++p) b.photoUrls.append(QStringLiteral("https://x/%1_%2.jpg").arg(i).arg(p));
        // Only every third boulder, 67 in all, has a place on the map; the others keep the default
        // of both fields.
        if (i % 3 == 0) {
            b.mapX = 0.5;
            b.mapY = 0.5;
        }
        b.incomplete = i % 5 == 0;
        boulders.push_back(std::move(b));
    }
    return boulders;
}

void boulderListLayout(benchmark::State& state)
{
    const bool embedded = state.range(0) != 0;
    // Declared before the object that installs it, so it is destroyed after it and the installed
    // clock never dangles.
    vrex::clock::ManualClock clock;
    vrex::clock::ScopedClock installed(clock);
    vrex::motion::ScopedDurationScale instant(0);
    const auto english = vrex::l10n::lookupAppLocalizations(vrex::l10n::Locale(u"en"));
    vrex::setCatalogueLookup([english](const QWidget*) { return english; });

    vrex::CompetitionEntity competition;
    competition.id = QStringLiteral("c");
    competition.creatorId = QStringLiteral("o");
    competition.creatorName = QStringLiteral("Olga");
    const std::vector<vrex::CompetitionBoulder> boulders = twoHundredBoulders();
    // Kept outside the loop because the list is deleted in each round, while the counter is
    // written after the last one.
    std::size_t rows = 0;

    for (auto _ : state) {
        // The container, the scope and its theme are made, shown and given their events off the
        // clock, so that the timed part begins with the list itself.
        state.PauseTiming();
        // The boulders are supplied as a ready value in place of the provider's own source, so no
        // loading enters the timing.
        auto container = vrex::providers::ProviderContainer::create(
            {vrex::competitionBouldersProvider(competition.id).overrideWithValue(boulders)});
        auto* scope = new vrex::providers::ProviderScope(container, nullptr);
        (new vrex::ThemeHost(scope, false))->setMode(vrex::ThemeMode::light);
        scope->resize(420, 800);
        scope->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        auto* list = new vrex::CompBouldersEditor(competition, embedded);
        if (embedded) {
            // As the creation wizard holds it: in its page, which scrolls.
            auto* page = new QScrollArea;
            // Lets the scroll area fit the list to the width of its viewport; setWidget() then
            // makes the area the list's owner.
            page->setWidgetResizable(true);
            page->setWidget(list);
            scope->setChild(page);
        } else {
            scope->setChild(list);
        }
        while (list->rows().size() < boulders.size()) QCoreApplication::processEvents();
        // The posted layout requests and the first frame.
        QCoreApplication::processEvents();
        // Climbs from the last row through its parents up to the scope and activates each layout
        // on the way, inner ones first. Geometry still pending is thereby computed inside the
        // timed section. Calling back() is valid because the wait above ends only once all 200
        // rows exist.
        for (QWidget* w = list->rows().back(); w && w != scope; w = w->parentWidget())
            if (w->layout()) w->layout()->activate();
        rows = list->rows().size();

        state.PauseTiming();
        // The widgets go before the container they were built on is disposed.
        delete scope;
        container->dispose();
        // Carries out the deletions left by deleteLater() now, while the timer is paused, so that
        // they do not pile up or spill into the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    // Removes the lookup installed above, so it does not outlast this benchmark.
    vrex::setCatalogueLookup({});
}
// Runs twice: 0 measures the tab form, 1 the embedded form in its scrolling page.
BENCHMARK(boulderListLayout)->Arg(0)->Arg(1)->ArgName("embedded")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(
        argc, argv, {.display = vrex::bench::Display::offscreen, .prepare = vrex::clock::settleLocalTimeZone});
}
