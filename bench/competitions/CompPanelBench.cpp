// The competition panel's first page over 2,000 competitions: the drafts filter for an organiser
// who is no admin (a third are others' drafts), then the first page of tiles made and laid out
// offscreen. Bound: under 50 ms, reported as an error when the mean is above it.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "bench/support/BenchMain.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/competitions/presentation/panel/CompPanelRules.h"
#include "features/competitions/presentation/panel/CompPanelScreen.h"
#include "features/competitions/presentation/panel/CompPanelTile.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"

#include <QApplication>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

// Times the panel from one generated list in two ways: the whole page, from filter to rendered
// pixmap, and the filter by itself, which shows its share of the page. The page benchmark first
// installs a manual clock, a zero duration scale and an English lookup, and builds its tiles under
// them. It keeps its own total beside the library's timing, because the bound is checked against
// that mean.
constexpr double kPanelBoundMs = 50;

// The fields follow from the index, and createdAt from `now` as well, so each run filters the same
// mix. Index 3 is a draft by other3, index 6 a draft by me, and index 21 a draft by other3 with me
// as co-author.
std::vector<vrex::CompetitionEntity> panelCompetitions(const QDateTime& now)
{
    std::vector<vrex::CompetitionEntity> list;
    list.reserve(2000);
    for (int i = 0; i < 2000; ++i) {
        vrex::CompetitionEntity c;
        c.id = QStringLiteral("comp%1").arg(i, 4, 10, QLatin1Char('0'));
        c.name = i % 17 == 0 ? QString() : QStringLiteral("Bouldering Cup %1").arg(i);
        c.location = i % 5 == 0 ? QString() : QStringLiteral("Gym %1").arg(i % 40);
        c.createdAt = now.addSecs(-3600LL * i);
        c.status = static_cast<vrex::CompetitionStatus>(i % 4);
        c.draft = i % 3 == 0;
        c.creatorId = i % 2 == 0 ? QStringLiteral("me") : QStringLiteral("other%1").arg(i % 9);
        if (i % 7 == 0) c.coAuthorIds = {QStringLiteral("me"), QStringLiteral("x")};
        list.push_back(std::move(c));
    }
    return list;
}

void panelFirstPage(benchmark::State& state)
{
    vrex::clock::ManualClock clock;
    vrex::clock::ScopedClock installed(clock);
    vrex::motion::ScopedDurationScale instant(0);
    const auto english = vrex::l10n::lookupAppLocalizations(vrex::l10n::Locale(u"en"));
    vrex::setCatalogueLookup([english](const QWidget*) { return english; });
    const std::vector<vrex::CompetitionEntity> source = panelCompetitions(clock.now());

    double totalMs = 0;
    std::int64_t runs = 0;
    std::size_t shown = 0;
    // The first page ever drawn also loads the fonts and the style; the bound is for the page.
    {
        QWidget warm;
        (new vrex::ThemeHost(&warm, false))->setMode(vrex::ThemeMode::light);
        auto* rows = new QVBoxLayout(&warm);
        rows->addWidget(new vrex::CompPanelTile(source.front()));
        warm.grab();
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Made inside the loop, so no pass reuses widgets. It is destroyed after totalMs is taken:
        // freeing the tiles counts in the library's time but not in the mean held against the
        // bound.
        QWidget column;
        (new vrex::ThemeHost(&column, false))->setMode(vrex::ThemeMode::light);
        auto* rows = new QVBoxLayout(&column);
        const std::vector<vrex::CompetitionEntity> visible = vrex::compPanelVisible(source, false, QStringLiteral("me"));
        // With fewer matches than a page the loop ends at the last one; with none it makes no
        // tiles.
        const std::size_t end = std::min(visible.size(), vrex::compPanelScreenMetrics::pageSize);
        for (std::size_t i = 0; i < end; ++i) rows->addWidget(new vrex::CompPanelTile(visible[i]));
        column.resize(480, 900);
        column.adjustSize();
        // Rendering to a pixmap needs no shown window.
        column.grab();
        shown = visible.size();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["visible"] = static_cast<double>(shown);
    // A total of 10,200 ms over 200 passes gives 51 ms and fails; a mean of exactly 50 passes.
    // Smoke runs are not judged, and `runs > 0` guards the division.
    if (!vrex::bench::smokeRun() && runs > 0 && totalMs / static_cast<double>(runs) > kPanelBoundMs) state.SkipWithError("the first page took over 50 ms");
    // The installed lookup would otherwise outlive this function and still be there for the next
    // benchmark.
    vrex::setCatalogueLookup({});
}
BENCHMARK(panelFirstPage)->Unit(benchmark::kMillisecond);

void panelDraftFilter(benchmark::State& state)
{
    const std::vector<vrex::CompetitionEntity> source = panelCompetitions(QDateTime::currentDateTimeUtc());
    for (auto _ : state) benchmark::DoNotOptimize(vrex::compPanelVisible(source, false, QStringLiteral("me")));
}
BENCHMARK(panelDraftFilter)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(
        argc, argv, {.display = vrex::bench::Display::offscreen, .prepare = vrex::clock::settleLocalTimeZone});
}
