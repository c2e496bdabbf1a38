// The walls list over 5,000 walls (1,000 of them outdoor areas): one keystroke (search, sides,
// outdoor order, sponsored mix and layout of the mapped list), the mapping of 5,000 documents
// (records, tints, visibility window, content shield), and the page's first list on screen.
#include "bench/support/BenchMain.h"
#include "core/account/AccountProviders.h"
#include "core/providers/AdminProviders.h"
#include "core/social/shield/ContentShield.h"
#include "core/utils/VisibilityWindow.h"
#include "core/walls/Favorites.h"
#include "core/walls/WallProviders.h"
#include "features/walls/presentation/WallsListModel.h"
#include "features/walls/presentation/WallsScreen.h"
#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using vrex::WallEntity;

// Appends the id of each document to `ids` at the position the document has in the answer. The
// vector is not cleared here, so callers pass an empty one; otherwise ids[i] and documents[i]
// would no longer belong together. The fields depend on i alone, which gives every run the same
// input.
std::vector<vrex::firestore::ValueMap> wallsListBenchDocuments(std::vector<QString>& ids)
{
    std::vector<vrex::firestore::ValueMap> documents;
    for (int i = 0; i < 5000; ++i) {
        // Remainder 4 picks i = 4, 9, 14 and so on up to 4999, which makes the 1,000 areas.
        // Document 4 gets the id sk-area-4 and the extra rock field below; document 5 gets
        // Wall5abcdef and no rock.
        const bool outdoor = i % 5 == 4;
        ids.push_back(outdoor ? QStringLiteral("sk-area-%1").arg(i) : QStringLiteral("Wall%1abcdef").arg(i));
        vrex::firestore::ValueMap data;
        data.insert(QStringLiteral("name"), vrex::firestore::Value(QStringLiteral("Wall number %1").arg(i)));
        data.insert(QStringLiteral("location"), vrex::firestore::Value(QStringLiteral("Bratislava %1").arg(i % 40)));
        data.insert(QStringLiteral("creatorId"), vrex::firestore::Value(QStringLiteral("user%1").arg(i % 300)));
        // Falls from 5000 at i = 0 to 1 at i = 4999, so no two walls tie on this field.
        data.insert(QStringLiteral("routeCount"), vrex::firestore::Value(static_cast<std::int64_t>(5000 - i)));
        data.insert(QStringLiteral("photos"),
                    vrex::firestore::Value::list({vrex::firestore::Value(QStringLiteral("https://img.example/%1.jpg").arg(i))}));
        // True for i = 0, 97, 194 up to 4947, which is 52 documents. None of them has user1, the
        // id handed to visibleWallsOf below, as its creator.
        data.insert(QStringLiteral("hidden"), vrex::firestore::Value(i % 97 == 0));
        if (outdoor) data.insert(QStringLiteral("rock"), vrex::firestore::Value(QStringLiteral("vápenec")));
        documents.push_back(std::move(data));
    }
    return documents;
}

// Pairs the two vectors by index, so it needs at least as many ids as documents. The documents are
// only read, which lets the mapping benchmark run it again and again on the same input.
std::vector<WallEntity> wallsListBenchMapped(const std::vector<vrex::firestore::ValueMap>& documents,
                                             const std::vector<QString>& ids, const vrex::ContentShield& shield)
{
    std::vector<WallEntity> walls;
    walls.reserve(documents.size());
    for (std::size_t i = 0; i < documents.size(); ++i) walls.push_back(WallEntity::fromMap(ids[i], documents[i]));
    return vrex::visibleWallsOf(std::move(walls), false, QStringLiteral("user1"), shield);
}

// Built to meet the ids of the documents: user0, user3 up to user297 are 100 of the 300 creators,
// and the paths name walls 0, 7, 14 up to 2793. A number ending in 4 or 9, such as 14, matches no
// document, because that one has an sk-area id.
vrex::ContentShield wallsListBenchShield()
{
    QSet<QString> users;
    QSet<QString> paths;
    for (int i = 0; i < 100; ++i) users.insert(QStringLiteral("user%1").arg(i * 3));
    for (int i = 0; i < 400; ++i) paths.insert(QStringLiteral("walls/Wall%1abcdef").arg(i * 7));
    return vrex::ContentShield(users, paths);
}

void wallsListMapping5000(benchmark::State& state)
{
    std::vector<QString> ids;
    const auto documents = wallsListBenchDocuments(ids);
    const vrex::ContentShield shield = wallsListBenchShield();
    // The result is a temporary that dies with this statement, so a pass times the mapping and
    // also the freeing of the mapped walls.
    for (auto _ : state) benchmark::DoNotOptimize(wallsListBenchMapped(documents, ids, shield));
}
BENCHMARK(wallsListMapping5000)->Unit(benchmark::kMillisecond);

void wallsListKeystroke5000(benchmark::State& state)
{
    std::vector<QString> ids;
    // `ids` goes in by reference and the documents are made before the callee's body starts, so it
    // is filled by then, whichever argument is evaluated first.
    const auto walls = wallsListBenchMapped(wallsListBenchDocuments(ids), ids, vrex::ContentShield());
    // Passes take b, br, bra and an empty query in turn, so the reported time is a mean over the
    // four. Every location begins with Bratislava, so each document contains all three typed
    // texts, leaving case aside.
    const QString queries[] = {QStringLiteral("b"), QStringLiteral("br"), QStringLiteral("bra"), QString()};
    int turn = 0;
    for (auto _ : state) {
        const QString& query = queries[turn++ % 4];
        const vrex::WallsSections sections = vrex::wallsSections(walls, query, vrex::WallsSide::indoor);
        vrex::WallsListInput input;
        // Only a pointer is stored, so `sections` must stay alive until the layout call below has
        // returned.
        input.sections = &sections;
        input.tiles = vrex::mixSponsored(static_cast<int>(sections.indoor.size()), vrex::ListPlacement{});
        benchmark::DoNotOptimize(vrex::layoutWallsList(input, 1200, 1.0));
    }
}
BENCHMARK(wallsListKeystroke5000)->Unit(benchmark::kMillisecond);

void wallsListFirstPage5000(benchmark::State& state)
{
    std::vector<QString> ids;
    const auto walls = wallsListBenchMapped(wallsListBenchDocuments(ids), ids, vrex::ContentShield());
    QTemporaryDir dir;
    // Opened once and shared by all passes, so opening it is not timed. `dir` is declared first
    // and therefore removed last.
    auto store = vrex::preferences::PreferencesStore::open(dir.filePath(QStringLiteral("prefs.json")));
    for (auto _ : state) {
        // Made anew in each pass, because the container takes the vector by move. Building it, the
        // container and the screen is part of the measured time.
        std::vector<vrex::providers::Override> overrides;
        overrides.push_back(vrex::preferences::preferencesProvider.overrideWithValue(store));
        overrides.push_back(vrex::allWallsProvider.overrideWith(
            [&walls](vrex::providers::Ref&) { return vrex::Stream<vrex::WallList>::value(walls); }));
        overrides.push_back(vrex::isWallFavoriteProvider.overrideWith(
            [](vrex::providers::Ref&, const QString&) { return false; }));
        overrides.push_back(vrex::currentUserProvider.overrideWith(
            [](vrex::providers::Ref&) { return std::optional<vrex::AppUser>(); }));
        overrides.push_back(vrex::adminModeEffectiveProvider.overrideWith([](vrex::providers::Ref&) { return false; }));
        overrides.push_back(vrex::wallChildCoverProvider.overrideWith(
            [](vrex::providers::Ref&, const QString&) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }));
        overrides.push_back(vrex::wallResolvedPlacePhotosProvider.overrideWith(
            [](vrex::providers::Ref&, const vrex::WallPlaceQuery&) -> QCoro::Task<std::vector<vrex::GooglePlacePhoto>> {
                co_return std::vector<vrex::GooglePlacePhoto>();
            }));
        auto container = vrex::providers::ProviderContainer::create(std::move(overrides));
        auto* scope = new vrex::providers::ProviderScope(container, nullptr);
        auto* screen = new vrex::WallsScreen;
        scope->setChild(screen);
        scope->resize(1200, 800);
        scope->show();
        while (screen->showing() != vrex::WallsScreen::Showing::list) QCoreApplication::processEvents();
        benchmark::DoNotOptimize(screen->itemWidgets().size());
        state.PauseTiming();
        delete scope;
        // Deferred deletes are not delivered by a plain processEvents call at this level, so they
        // are sent by name; otherwise objects left by one pass would pile up during the next. The
        // container is disposed only after the widgets are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        container->dispose();
        state.ResumeTiming();
    }
}
BENCHMARK(wallsListFirstPage5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(
        argc, argv, {.display = vrex::bench::Display::offscreen, .prepare = vrex::clock::settleLocalTimeZone});
}
