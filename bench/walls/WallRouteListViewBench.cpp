// The wall page's route list on screen: one scroll step of the lazy card list of 500 routes in four
// columns inside a page's scroll area, the rows coming into view built (or reused) and the viewport
// rendered offscreen; and a search keystroke on the real route list of a big crag (3,000 problems
// in 20 sectors, read by the list's own query from the embedded database), which opens every sector
// group: the plan worked out, the groups laid out and the viewport rendered, from a page that has
// been idle since it opened. Each case states its bound; the figures are per step or keystroke.
#include "bench/firestore/EventLoopRun.h"
#include "bench/support/BenchMain.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/routes/ClimbingRoute.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/sponsored/SponsoredProviders.h"
#include "core/walls/WallEntity.h"
#include "features/walls/presentation/detail/list/WallRouteCardList.h"
#include "features/walls/presentation/detail/list/WallRouteList.h"
#include "features/walls/presentation/detail/list/WallRouteTile.h"
#include "platform/backend/rules/AccessRules.h"
#include "platform/backend/rules/AppIndexes.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/WriteBatch.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// A gym's routes as a card shows them: names, grades, tags on most, a setter.
std::vector<vrex::ClimbingRoute> routeListViewBenchRoutes(int count)
{
    const QStringList names{"Moonrise", "Crimp city", "Heel hook heaven", "Pinch me", "Dynamo", "Slab story"};
    const QStringList grades{"6A", "6B+", "7A", "5C", "V4", "?"};
    const QStringList tags{"Crimp", "Sloper", "Dynamické", "Pinch"};
    const QDateTime start(QDate(2024, 1, 1), QTime(10, 0), QTimeZone::utc());
    std::vector<vrex::ClimbingRoute> routes;
    for (int i = 0; i < count; ++i) {
        vrex::ClimbingRoute route;
        route.id = QStringLiteral("route%1").arg(i, 4, 10, QLatin1Char('0'));
        route.wallId = QStringLiteral("gymBench01");
        route.name = names[i % names.size()] + QStringLiteral(" %1").arg(i);
        route.grade = grades[i % grades.size()];
        route.creatorId = QStringLiteral("setter%1").arg(i % 30);
        route.creatorName = QStringLiteral("Setter %1").arg(i % 30);
        if (i % 5 != 0) route.tags = QStringList{tags[i % tags.size()]};
        route.campus = i % 17 == 0;
        route.createdAt = start.addSecs(-3600LL * i);
        routes.push_back(route);
    }
    return routes;
}

// Bound: under 16 ms a step (one frame at 60 Hz), for 120 px steps up and down the whole list.
void wallRouteListScrollStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    constexpr int columns = 4;
    auto routes = std::make_shared<const std::vector<vrex::ClimbingRoute>>(routeListViewBenchRoutes(count));

    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(1900, 900);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* list = new vrex::WallRouteCardList;
    column->addWidget(list);
    column->addStretch(1);
    area.setWidget(content);
    area.show();
    list->setSidePadding(56);
    vrex::WallRouteCardListContent shown;
    shown.wallId = QStringLiteral("gymBench01");
    shown.routes = routes;
    shown.columns = columns;
    for (int row = 0; row * columns < count; ++row) {
        std::vector<vrex::Mixed> slots;
        for (int i = row * columns; i < std::min(count, (row + 1) * columns); ++i) slots.push_back(vrex::Mixed{i, -1});
        shown.rows.push_back(slots);
    }
    list->setContent(std::move(shown));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    QScrollBar* bar = area.verticalScrollBar();
    int step = 120;  // one wheel notch
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
        bar->setValue(bar->value() + step);
        // The frame: one turn of the event loop lays out and paints what the step uncovered into the
        // offscreen window's backing store, then the rows dropped are deleted.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["liveTiles"] = static_cast<double>(list->tiles().size());
}
BENCHMARK(wallRouteListScrollStep)->Arg(500)->Unit(benchmark::kMillisecond);

// A big crag as the database holds it: `problems` in `sectors` sectors, names of one to three words.
constexpr int kCragProblems = 3000;
constexpr int kCragSectors = 20;

struct CragBenchDatabase {
    std::shared_ptr<vrex::firestore::embedded::EmbeddedBackend> backend;
    vrex::firestore::Firestore db;
    vrex::WallEntity area;
};

CragBenchDatabase& cragBenchDatabase()
{
    // The database lives for the whole program and is never closed, but its folder is removed
    // when the program ends, so each run does not leave its data behind.
    static QTemporaryDir dir;
    static CragBenchDatabase* database = [] {
        auto* d = new CragBenchDatabase;
        d->backend = vrex::firestore::embedded::EmbeddedBackend::open(dir.filePath(QStringLiteral("crag.sqlite")),
                                                                      vrex::backend::rules::RuleTable::allowAll(),
                                                                      vrex::backend::rules::appIndexes());
        d->db = vrex::firestore::Firestore(vrex::firestore::embedded::EmbeddedEngine::create(d->backend));
        d->area.id = QStringLiteral("o-cragbench");
        d->area.name = QStringLiteral("Big crag");
        for (int s = 0; s < kCragSectors; ++s) {
            vrex::WallSector sector;
            sector.id = QStringLiteral("sector%1").arg(s);
            sector.name = QStringLiteral("Sector %1").arg(s);
            d->area.sectors.push_back(sector);
        }
        const QStringList words{"Moonrise", "Crimp", "Madlo", "Sloper", "Mantel", "Dynamo", "Pinch", "Pocket",
                                "Hrana", "Strecha", "Traverz", "Komín", "Lišta", "Oblina", "Skok", "Kameň"};
        const QStringList grades{"6A", "6B+", "7A", "5", "V4", "7C", "6C+"};
        const QDateTime start(QDate(2024, 1, 1), QTime(10, 0), QTimeZone::utc());
        for (int first = 0; first < kCragProblems; first += 400) {
            auto batch = d->db.batch();
            for (int i = first; i < std::min(kCragProblems, first + 400); ++i) {
                QStringList name;
                for (int w = 0; w <= i % 3; ++w) name << words[(i * 7 + w * 5) % words.size()];
                const vrex::firestore::ValueMap data{
                    {"name", name.join(QLatin1Char(' '))},
                    {"grade", grades[i % grades.size()]},
                    {"creatorId", QStringLiteral("setter%1").arg(i % 40)},
                    {"creatorName", QStringLiteral("Setter %1").arg(i % 40)},
                    {"createdAt", vrex::firestore::Timestamp::fromDateTime(start.addSecs(-600LL * i))},
                    {"hidden", false},
                    {"order", std::int64_t{i}},
                    {"sectorId", QStringLiteral("sector%1").arg(i % kCragSectors)},
                    {"tags", vrex::firestore::Value(vrex::firestore::ValueList{vrex::firestore::Value(QStringLiteral("Crimp"))})}};
                batch.set(d->db.doc(QStringLiteral("outdoorAreas/o-cragbench/problems/p%1").arg(i, 4, 10, QLatin1Char('0'))), data);
            }
            vrex::bench::runTask(batch.commit());
        }
        vrex::firestore::Firestore::install(d->db);
        return d;
    }();
    return *database;
}

// Bound: under 16 ms a keystroke (one frame at 60 Hz). "first letter" starts the search from the
// folded groups (the step back is not timed); "next letter" narrows and widens it by one letter.
void wallAreaSearchKeystroke(benchmark::State& state, bool fromFolded)
{
    CragBenchDatabase& crag = cragBenchDatabase();
    QTemporaryDir prefs;
    auto store = vrex::preferences::PreferencesStore::open(prefs.filePath(QStringLiteral("prefs.json")));
    vrex::AppUser user;
    user.uid = QStringLiteral("climber1");
    user.displayName = QStringLiteral("Climber");
    std::vector<vrex::providers::Override> overrides;
    overrides.push_back(vrex::preferences::preferencesProvider.overrideWithValue(store));
    overrides.push_back(vrex::currentUserProvider.overrideWithValue(std::optional<vrex::AppUser>(user)));
    overrides.push_back(vrex::adminModeEffectiveProvider.overrideWithValue(false));
    overrides.push_back(vrex::contentShieldProvider.overrideWithValue(vrex::ContentShield()));
    overrides.push_back(vrex::sponsoredContextProvider.overrideWithValue(vrex::SponsoredContext()));
    auto container = vrex::providers::ProviderContainer::create(std::move(overrides));

    auto* scope = new vrex::providers::ProviderScope(container, nullptr);
    vrex::localizationScope.provide(scope, vrex::Localization::of(vrex::l10n::Locale(u"en")));
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* list = new vrex::WallRouteList(crag.area.id, crag.area, std::nullopt, std::nullopt);
    column->addWidget(list);
    column->addStretch(1);
    area->setWidget(content);
    scope->setChild(area);
    scope->resize(1280, 900);
    scope->show();
    list->setColumns(2, 16);
    while (list->showing() != vrex::WallRouteList::Showing::routes || list->plan().shown.size() < kCragProblems)
        QCoreApplication::processEvents();
    // The page as a climber finds it a moment after it opened: the search's index and the cards the
    // first letter shows were made while it was idle.
    while (!list->groupsWarm()) QCoreApplication::processEvents();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    const auto type = [&](bool searching, const QString& query) {
        const int before = list->builds();
        list->setSearch(searching, query);
        while (list->builds() == before) QCoreApplication::processEvents();
        // The frame: layout and paint of what the keystroke changed, over as many turns of the
        // event loop as the page takes to settle (the cards in view built), then the parts let go.
        for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const QStringList letters{QStringLiteral("m"), QStringLiteral("mo")};
    if (!fromFolded) type(true, letters[0]);
    int step = 0;
    // The page's first search refills the cards made while idle with the routes it shows; later
    // first letters find their cards as the last search left them. Both are told apart.
    double pageFirst = 0;
    double later = 0;
    int searches = 0;
    for (auto _ : state) {
        if (fromFolded) {
            const auto start = std::chrono::steady_clock::now();
            type(true, letters[0]);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            (searches++ == 0 ? pageFirst : later) += ms;
            state.PauseTiming();
            type(false, QString());
            state.ResumeTiming();
        } else {
            type(true, letters[++step % 2]);
        }
    }
    if (fromFolded) {
        state.counters["pageFirstMs"] = pageFirst;
        if (searches > 1) state.counters["laterMs"] = later / (searches - 1);
    }
    if (!fromFolded) state.counters["liveTiles"] = static_cast<double>(list->tiles().size());
    state.counters["groups"] = static_cast<double>(list->sectorHeaders().size());
    delete scope;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    container->dispose();
}
BENCHMARK_CAPTURE(wallAreaSearchKeystroke, firstLetter, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(wallAreaSearchKeystroke, nextLetter, false)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(
        argc, argv, {.display = vrex::bench::Display::offscreen, .prepare = vrex::clock::settleLocalTimeZone});
}
