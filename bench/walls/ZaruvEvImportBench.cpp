// The import page laying out a preview of 2,000 ascents over 120 areas: from the job reaching the
// page to its finished layout and first paint.
#include "app/l10n/Lookup.h"
#include "bench/support/BenchMain.h"
#include "core/account/AccountProviders.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/zaruvev_import/data/ZaruvEvImportRepository.h"
#include "features/zaruvev_import/presentation/ZaruvEvImportScreen.h"
#include "platform/clock/Clock.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// Spreads the items by remainders of i, so the job is the same in every run. Areas 0 to 79 get 17
// items and the other 40 get 16, and each area's items cover all seven sectors.
vrex::ZaruvEvImportJob zaruvEvBenchPreview()
{
    vrex::ZaruvEvImportJob job;
    job.status = QStringLiteral("preview");
    job.url = QStringLiteral("https://zaruvev.sk/user/jana/12345");
    for (int i = 0; i < 2000; ++i) {
        vrex::ZaruvEvItem item;
        item.routeName = QStringLiteral("Problem %1").arg(i);
        item.grade = QStringLiteral("6B+");
        item.style = QStringLiteral("Flash");
        item.date = QStringLiteral("2024-05-%1").arg(1 + i % 28);
        item.areaName = QStringLiteral("Area %1").arg(i % 120);
        item.sectorName = QStringLiteral("Sector %1").arg(i % 7);
        // The test for 10 comes first, so item 30 is a skip although 3 divides it too. That gives
        // 200 skips, 600 creates and 1,200 matches.
        item.action = i % 10 == 0 ? QStringLiteral("skip") : i % 3 == 0 ? QStringLiteral("create") : QStringLiteral("match");
        // Holds for items 5, 125, 245 and so on, which are exactly those of Area 5, so an area's
        // items agree on it.
        item.newArea = i % 120 == 5;
        item.note = i % 4 == 0;
        item.alreadySent = i % 5 == 0;
        job.items.push_back(item);
    }
    return job;
}

void zaruvEvImportPreview2000(benchmark::State& state)
{
    const vrex::ZaruvEvImportJob job = zaruvEvBenchPreview();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<vrex::providers::Override> overrides;
        overrides.push_back(vrex::currentUserProvider.overrideWith(
            [](vrex::providers::Ref&) { return std::optional<vrex::AppUser>(); }));
        // The page is given the job below, not by the database.
        overrides.push_back(vrex::zaruvEvImportProvider.overrideWith([](vrex::providers::Ref&) {
            return vrex::Stream<std::optional<vrex::ZaruvEvImportJob>>::never();
        }));
        auto container = vrex::providers::ProviderContainer::create(std::move(overrides));
        auto* scope = new vrex::providers::ProviderScope(container, nullptr);
        auto* screen = new vrex::ZaruvEvImportScreen;
        scope->setChild(screen);
        scope->resize(1000, 900);
        scope->show();
        // Handles the events of showing the empty page while the clock is stopped, so they don't
        // count towards the job's layout.
        QCoreApplication::processEvents();
        state.ResumeTiming();

        screen->showJob(job);
        // Delivers the pending layout requests now, and repaint() then paints at once instead of
        // queueing, so both fall inside the measured time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        scope->repaint();
        benchmark::DoNotOptimize(screen->areaCards().size());

        state.PauseTiming();
        delete scope;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        container->dispose();
        state.ResumeTiming();
    }
}
// Measures by the wall clock instead of the thread's CPU time.
BENCHMARK(zaruvEvImportPreview2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    std::shared_ptr<const vrex::l10n::AppLocalizations> english;
    const auto inEnglish = [&english]() -> std::optional<int> {
        english = vrex::l10n::lookupAppLocalizations(vrex::l10n::Locale(u"en"));
        // The inner lambda copies the shared pointer, so the assignment above has to come first;
        // the copy then keeps the texts alive for as long as the lookup is installed.
        vrex::setCatalogueLookup([english](const QWidget*) { return english; });
        return std::nullopt;
    };
    return vrex::bench::runBenchmarks<QApplication>(argc, argv,
                                                    {.display = vrex::bench::Display::offscreen,
                                                     .prepare = vrex::clock::settleLocalTimeZone,
                                                     .setUp = inEnglish});
}
