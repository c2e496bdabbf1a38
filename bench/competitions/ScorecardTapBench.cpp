// One tap on the live scoring screen: the sync engine applies the new result to a 60-boulder
// scorecard, re-arms its write timer and hands the device backup to the preferences store (the
// file itself is written in a later event-loop turn, on a worker). Goal: under 1 ms
// (`scorecardTapBench`).
#include "bench/support/BenchMain.h"
#include "features/competitions/domain/CompetitionRepository.h"
#include "features/competitions/presentation/providers/ScorecardSyncEngine.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

// The prepared card and the tap loop share this count, so each tap names a boulder the card was
// filled with, boulder-0 to boulder-59.
constexpr int kBoulders = 60;

// The server side of the bench: the competition and an existing scorecard at once, writes that
// succeed at once. The engine uses nothing else.
class BenchScorecardRepository final : public vrex::CompetitionRepository {
public:
    // Takes the card by value and moves it in, so the caller's own copy is unaffected.
    explicit BenchScorecardRepository(vrex::Scorecard remote) : remote_(std::move(remote)) {}

    // Both ids are ignored: whoever is asked for, the answer is the card given to the constructor.
    vrex::Stream<std::optional<vrex::Scorecard>> watchScorecard(const QString&, const QString&) const override
    {
        return vrex::Stream<std::optional<vrex::Scorecard>>::value(remote_);
    }
    // Only the id is filled in, echoing the one asked for; the other fields of the competition
    // keep their defaults.
    vrex::Stream<std::optional<vrex::CompetitionEntity>> watchById(const QString& id) const override
    {
        vrex::CompetitionEntity competition;
        competition.id = id;
        return vrex::Stream<std::optional<vrex::CompetitionEntity>>::value(competition);
    }
    // The bare co_return makes this a coroutine that finishes without waiting for the event loop.
    // The card passed in is dropped, so remote_ stays as constructed and a new watch would still
    // deliver the starting card.
    QCoro::Task<> saveScorecard(vrex::Scorecard, std::optional<vrex::Scorecard>, bool, QSet<QString>) const override
    {
        co_return;
    }

    // The overrides from here on that throw are plain functions, not coroutines, as their bodies
    // hold no co_await or co_return. The exception therefore leaves the call itself instead of
    // being kept in the returned task until somebody awaits it.
    QCoro::Task<std::optional<vrex::CompetitionEntity>> getById(QString) const override { throw unused(); }
    vrex::Stream<std::vector<vrex::CompetitionEntity>> watchAll() const override { throw unused(); }
    vrex::Stream<std::vector<vrex::CompetitionEntity>> watchActive() const override { throw unused(); }
    vrex::Stream<std::vector<vrex::CompetitionEntity>> watchSpectated(const QString&) const override { throw unused(); }
    vrex::Stream<std::vector<vrex::CompetitionEntity>> watchCoAuthored(const QString&) const override { throw unused(); }
    QCoro::Task<> patch(QString, vrex::firestore::ValueMap) const override { throw unused(); }
    QCoro::Task<QString> createDraft(QString, QString) const override { throw unused(); }
    QCoro::Task<> start(QString) const override { throw unused(); }
    QCoro::Task<> pause(QString) const override { throw unused(); }
    QCoro::Task<> resume(vrex::CompetitionEntity) const override { throw unused(); }
    QCoro::Task<> finish(QString) const override { throw unused(); }
    QCoro::Task<> resetResults(QString) const override { throw unused(); }
    QCoro::Task<> deleteCompetition(QString) const override { throw unused(); }
    QCoro::Task<> upgradeToScorecards(vrex::CompetitionEntity) const override { throw unused(); }
    QCoro::Task<> setPlainPassword(QString, QString) const override { throw unused(); }
    vrex::Stream<std::optional<QString>> watchPlainPassword(const QString&) const override { throw unused(); }
    QCoro::Task<> setSpectators(QString, QStringList, QStringList) const override { throw unused(); }
    QCoro::Task<> setCoAuthors(QString, QStringList, QStringList) const override { throw unused(); }
    QCoro::Task<QString> uploadImage(QString, QString, vrex::CompetitionImageKind) const override { throw unused(); }
    vrex::Stream<std::vector<vrex::CompetitionBoulder>> watchBoulders(const QString&) const override { throw unused(); }
    QCoro::Task<vrex::CompetitionBoulder> saveBoulder(vrex::CompetitionBoulder, QStringList) const override
    {
        throw unused();
    }
    QCoro::Task<> reorderBoulders(QString, QStringList) const override { throw unused(); }
    QCoro::Task<> deleteBoulder(QString, QString) const override { throw unused(); }
    vrex::Stream<std::vector<vrex::Scorecard>> watchScorecards(const QString&) const override { throw unused(); }
    QCoro::Task<> setScorecardLocked(QString, QString, bool) const override { throw unused(); }
    QCoro::Task<> setClimberResult(vrex::Scorecard, QString, std::optional<vrex::BoulderAttempt>, QString) const override
    {
        throw unused();
    }
    QCoro::Task<QString> addGuest(QString, QString, QString) const override { throw unused(); }
    vrex::Stream<std::vector<vrex::BoulderAttempt>> watchAllAttempts(const QString&) const override { throw unused(); }
    vrex::Stream<std::optional<vrex::Leaderboard>> watchLeaderboard(const QString&) const override { throw unused(); }
    QCoro::Task<> join(QString, QString, QString, QString) const override { throw unused(); }
    vrex::Stream<bool> watchIsParticipant(const QString&, const QString&) const override { throw unused(); }
    QCoro::Task<QString> duplicateCompetition(QString, QString, QString, QString,
                                              vrex::DuplicationProgress) const override
    {
        throw unused();
    }
    QCoro::Task<QString> migrateToWall(QString, QString, QString, QString) const override { throw unused(); }
    QCoro::Task<> markMigrated(QString, QString) const override { throw unused(); }

private:
    // Returns the exception and leaves the throwing to the caller: with the throw visible in each
    // body, overrides of any return type need no return statement.
    static std::logic_error unused() { return std::logic_error("not used by the sync engine"); }
    // Read but not changed after construction, since the overrides are const.
    vrex::Scorecard remote_;
};

// Builds a result with a zone on the first attempt and no top, so two results for one boulder
// differ only in the failed attempts. updatedAt is left empty: the setup loop fills it in, the
// taps send it unset. The designated initialisers must stay in the order in which BoulderAttempt
// declares its fields.
vrex::BoulderAttempt tapResult(int boulder, std::int64_t failed)
{
    return vrex::BoulderAttempt{.competitionId = "c1",
                                .boulderId = QStringLiteral("boulder-%1").arg(boulder),
                                .climberUid = "u1",
                                .climberName = "Eva",
                                .failedAttempts = failed,
                                .zoneAttempts = 1,
                                .tops = 0,
                                .attemptsToTop = std::nullopt,
                                .attemptsToZone = 1,
                                .updatedAt = {}};
}

// Everything before the state loop is setup and is not timed: the folder, the store, the filled
// card and the started engine.
void scorecardTapBench(benchmark::State& state)
{
    // Declared first and so destroyed last: the folder is removed only after the local store and
    // engine pointers have been released.
    QTemporaryDir folder;
    auto store = vrex::preferences::PreferencesStore::open(folder.filePath(QStringLiteral("preferences.json")));
    vrex::Scorecard remote;
    remote.competitionId = "c1";
    remote.uid = "u1";
    remote.climberName = "Eva Nová";
    remote.updatedAt = QDateTime::currentDateTimeUtc();
    for (int boulder = 0; boulder < kBoulders; ++boulder) {
        // The failed attempts cycle through 0 to 3, so boulder 5 starts with 1.
        vrex::BoulderAttempt result = tapResult(boulder, boulder % 4);
        // Each result is a minute older than the card. The dereference needs remote.updatedAt to
        // be set, which happens before the loop.
        result.updatedAt = remote.updatedAt->addSecs(-60);
        remote.results.put(result);
    }
    auto engine = std::make_shared<vrex::ScorecardSyncEngine>(std::make_shared<BenchScorecardRepository>(remote), store,
                                                              vrex::ClimberAttemptsArgs{"c1", "u1"},
                                                              QStringLiteral("Eva Nová"), std::nullopt);
    // The listener does nothing, so the figure holds the engine's work without that of a screen
    // redrawing itself.
    engine->start([](const vrex::ScorecardSyncState&) {});
    // Handles the events that starting has already queued, so they don't fall into the first timed
    // stretch.
    QCoreApplication::processEvents();

    std::int64_t taps = 0;
    for (auto _ : state) {
        // Taps walk over the boulders in turn with 1 to 7 failed attempts. As 60 is not a multiple
        // of 7, the next visit to a boulder brings another value: boulder 0 gets 1 on tap 0 and 1
        // + 60 % 7 = 5 on tap 60.
        engine->updateResult(tapResult(static_cast<int>(taps % kBoulders), 1 + taps % 7));
        ++taps;
        // Pausing and resuming the timer has a cost of its own that would distort a figure in
        // microseconds if paid on every tap, so the queued events of 32 taps are handled together.
        if (taps % 32 == 0) {
            // The event loop's turn between taps: the store writes its file on a worker.
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(engine->state().scorecard.results.size());
    // Disposing comes before the last turn of the event loop, so whatever it queues can run while
    // the engine, the store and the folder still exist.
    engine->dispose();
    QCoreApplication::processEvents();
}
BENCHMARK(scorecardTapBench)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
