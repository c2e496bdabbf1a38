/*
 * Feeds the competition screens from the repository and computes what they show from it. Most
 * stream providers first ask compSignedIn, then hand on a repository stream keyed by the
 * competition's id. The leaderboard runs in two steps: leaderboardProvider watches the inputs that
 * the scoring version calls for, and leaderboardFor turns their states into a board without
 * watching anything itself. Map choice and ranking are plain functions in the same way, so they
 * depend only on their arguments.
 */
#include "features/competitions/presentation/providers/CompetitionProviders.h"

#include "core/account/AccountProviders.h"
#include "core/utils/MergeStreams.h"
#include "core/walls/WallProviders.h"
#include "features/competitions/data/CompetitionRepositoryImpl.h"
#include "features/competitions/domain/CompScore.h"
#include "features/competitions/presentation/providers/CompSignedIn.h"
#include "platform/firestore/Firestore.h"
#include "platform/storage/Storage.h"

namespace vrex {

using providers::AsyncValue;
using providers::Ref;

namespace {

// The competition ended: its final results are known.
bool competitionEnded(const CompetitionEntity& competition)
{
    // Both states count as ended, so a migrated competition gets a final board just like a
    // finished one.
    return competition.status == CompetitionStatus::finished || competition.status == CompetitionStatus::migrated;
}

// Every competition once, at its first place.
std::vector<CompetitionEntity> firstOfEachId(const std::vector<CompetitionEntity>& competitions)
{
    // For the ids a, b, a the result is a, b, with the data of the first a; the later copy is
    // dropped even if its fields differ.
    std::vector<CompetitionEntity> unique;
    unique.reserve(competitions.size());
    QSet<QString> seen;
    for (const CompetitionEntity& competition : competitions) {
        if (seen.contains(competition.id)) continue;
        seen.insert(competition.id);
        unique.push_back(competition);
    }
    return unique;
}

// Carries a competition's error or loading over to another value type. It is meant for a state
// without a value: one that holds a value and no error would come out as loading.
template <typename T>
AsyncValue<T> sameStateAs(const AsyncValue<std::optional<CompetitionEntity>>& competition)
{
    if (competition.hasError()) return AsyncValue<T>::error(competition.error());
    return AsyncValue<T>::loading();
}

// A board without entries, where the three flags alone tell the screen why it is empty.
Leaderboard emptyBoard(bool hidden, bool isFinal, bool unpublished)
{
    Leaderboard board;
    board.hidden = hidden;
    board.isFinal = isFinal;
    board.unpublished = unpublished;
    return board;
}

// The backend's `leaderboard/live` of the competition; none while it does not exist.
const providers::StreamProviderFamily<std::optional<Leaderboard>, QString> serverLeaderboardProvider(
    "serverLeaderboardProvider", providers::AutoDispose,
    [](Ref& ref, const QString& competitionId) -> Stream<std::optional<Leaderboard>> {
        if (!compSignedIn(ref)) return Stream<std::optional<Leaderboard>>::never();
        return ref.watch(competitionRepositoryProvider)->watchLeaderboard(competitionId);
    });

}  // namespace

const providers::Provider<std::shared_ptr<CompetitionRepository>> competitionRepositoryProvider(
    "competitionRepositoryProvider",
    [](Ref&) -> std::shared_ptr<CompetitionRepository> {
        return std::make_shared<CompetitionRepositoryImpl>(firestore::Firestore::instance(), storage::Storage::instance());
    });

const providers::Provider<std::optional<QString>> climberNameProvider(
    "climberNameProvider", [](Ref& ref) -> std::optional<QString> {
        const std::optional<AppUser> user = ref.watch(currentUserProvider);
        if (!user) return std::nullopt;
        // Trimmed before the test, so a name of spaces only falls through to the e-mail.
        const QString name = user->displayName.trimmed();
        if (!name.isEmpty()) return name;
        const QString email = user->email.trimmed();
        if (email.isEmpty()) return std::nullopt;
        const qsizetype at = email.indexOf(QLatin1Char('@'));
        // With the at sign at index 4 the first four characters are kept. Index 0, or -1 for no
        // sign, keeps the whole text, so the name is never empty.
        return at >= 1 ? email.left(at) : email;
    });

const providers::Provider<std::optional<QString>> climberUidProvider(
    "climberUidProvider", [](Ref& ref) -> std::optional<QString> {
        // Selecting the uid alone keeps watchers from restarting when another field of the user
        // changes, such as the display name. An empty uid counts as signed out.
        return ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) -> std::optional<QString> {
            if (!user || user->uid.isEmpty()) return std::nullopt;
            return user->uid;
        }));
    });

const providers::StreamProviderFamily<std::optional<CompetitionEntity>, QString> competitionByIdProvider(
    "competitionByIdProvider", [](Ref& ref, const QString& competitionId) -> Stream<std::optional<CompetitionEntity>> {
        if (!compSignedIn(ref)) return Stream<std::optional<CompetitionEntity>>::never();
        return ref.watch(competitionRepositoryProvider)->watchById(competitionId);
    });

const providers::StreamProviderFamily<std::vector<CompetitionBoulder>, QString> competitionBouldersProvider(
    "competitionBouldersProvider", [](Ref& ref, const QString& competitionId) -> Stream<std::vector<CompetitionBoulder>> {
        if (!compSignedIn(ref)) return Stream<std::vector<CompetitionBoulder>>::never();
        return ref.watch(competitionRepositoryProvider)->watchBoulders(competitionId);
    });

const providers::StreamProviderFamily<std::vector<Scorecard>, QString> competitionScorecardsProvider(
    "competitionScorecardsProvider", providers::AutoDispose,
    [](Ref& ref, const QString& competitionId) -> Stream<std::vector<Scorecard>> {
        if (!compSignedIn(ref)) return Stream<std::vector<Scorecard>>::never();
        return ref.watch(competitionRepositoryProvider)->watchScorecards(competitionId);
    });

const providers::StreamProviderFamily<std::vector<BoulderAttempt>, QString> allAttemptsProvider(
    "allAttemptsProvider", providers::AutoDispose,
    [](Ref& ref, const QString& competitionId) -> Stream<std::vector<BoulderAttempt>> {
        using Attempts = std::vector<BoulderAttempt>;
        if (!compSignedIn(ref)) return Stream<Attempts>::never();
        const auto competition = ref.watch(competitionByIdProvider(competitionId));
        const std::optional<CompetitionEntity>* known = competition.valueOrNull();
        // No value yet: a failure is passed on, and otherwise the stream stays silent until the
        // watched competition changes and this body runs again.
        if (!known) {
            if (competition.hasError()) return Stream<Attempts>::error(competition.error());
            return Stream<Attempts>::never();
        }
        if (!known->has_value()) return Stream<Attempts>::value(Attempts());
        const std::shared_ptr<CompetitionRepository> repository = ref.watch(competitionRepositoryProvider);
        // The version decides where results are stored, so it must be known before a stream is
        // opened. Version 1 falls through to the separate attempts below.
        if ((*known)->scoringVersion > 1) {
            // Flattens the cards in their order: two cards with 3 and 2 results give one list of
            // 5. Each new set of scorecards rebuilds the list from nothing.
            return repository->watchScorecards(competitionId).map([](const std::vector<Scorecard>& scorecards) {
                Attempts attempts;
                for (const Scorecard& scorecard : scorecards) {
                    attempts.insert(attempts.end(), scorecard.results.begin(), scorecard.results.end());
                }
                return attempts;
            });
        }
        return repository->watchAllAttempts(competitionId);
    });

const providers::StreamProvider<std::vector<CompetitionEntity>> allCompetitionsProvider(
    "allCompetitionsProvider", [](Ref& ref) -> Stream<std::vector<CompetitionEntity>> {
        if (!compSignedIn(ref)) return Stream<std::vector<CompetitionEntity>>::value({});
        return ref.watch(competitionRepositoryProvider)->watchAll();
    });

const providers::StreamProviderFamily<bool, ClimberAttemptsArgs> isParticipantProvider(
    "isParticipantProvider", providers::AutoDispose, [](Ref& ref, const ClimberAttemptsArgs& args) -> Stream<bool> {
        if (!compSignedIn(ref)) return Stream<bool>::never();
        return ref.watch(competitionRepositoryProvider)->watchIsParticipant(args.competitionId, args.uid);
    });

const providers::ProviderFamily<std::optional<QString>, QString> compMapUrlProvider(
    "compMapUrlProvider", providers::AutoDispose, [](Ref& ref, const QString& competitionId) -> std::optional<QString> {
        const auto competition = ref.watch(competitionByIdProvider(competitionId));
        // Checked before the value, so no map is given during a load or after an error, even if
        // the state still holds a competition.
        if (competition.hasError() || competition.isLoading()) return std::nullopt;
        const std::optional<CompetitionEntity>* known = competition.valueOrNull();
        if (!known || !known->has_value()) return std::nullopt;
        const CompetitionEntity& current = **known;
        // The wall is watched only when the competition names one. While it loads, fails or is
        // missing, the code falls through to the competition's own map, and the wall's arrival
        // runs this body again.
        if (const std::optional<QString> wallId = current.wallId()) {
            const auto wall = ref.watch(wallByIdProvider(*wallId));
            if (const std::optional<WallEntity>* found = wall.valueOrNull(); found && found->has_value()) {
                return effectiveCompMapUrl(current, (*found)->mapImageUrl);
            }
        }
        return effectiveCompMapUrl(current, std::nullopt);
    });

const providers::ProviderFamily<AsyncValue<Leaderboard>, QString> leaderboardProvider(
    "leaderboardProvider", providers::AutoDispose, [](Ref& ref, const QString& competitionId) -> AsyncValue<Leaderboard> {
        const auto competition = ref.watch(competitionByIdProvider(competitionId));
        const auto boulders = ref.watch(competitionBouldersProvider(competitionId));
        const std::optional<CompetitionEntity>* known = competition.valueOrNull();
        // Both sources can be null here, because leaderboardFor returns on an unknown or missing
        // competition before it looks at them.
        if (!known || !known->has_value()) return leaderboardFor(competition, boulders, nullptr, nullptr);
        // Only the source the competition's version reads is watched.
        if ((*known)->scoringVersion >= 2) {
            // The whole state is passed on, not just its value, since leaderboardFor treats
            // loading, failed and absent documents differently.
            const auto server = ref.watch(serverLeaderboardProvider(competitionId));
            return leaderboardFor(competition, boulders, &server, nullptr);
        }
        const auto attempts = ref.watch(allAttemptsProvider(competitionId));
        return leaderboardFor(competition, boulders, nullptr, &attempts);
    });

Stream<std::vector<CompetitionEntity>> watchCoAuthoredCompetitions(Ref& ref)
{
    using List = std::vector<CompetitionEntity>;
    if (!compSignedIn(ref)) return Stream<List>::value(List());
    const std::optional<QString> uid = ref.watch(climberUidProvider);
    // A user is signed in but has no usable uid, so there is nobody to look up co-authored
    // competitions for.
    if (!uid) return Stream<List>::value(List());
    return ref.watch(competitionRepositoryProvider)->watchCoAuthored(*uid);
}

Stream<std::vector<CompetitionEntity>> watchActiveCompetitions(Ref& ref)
{
    using List = std::vector<CompetitionEntity>;
    if (!compSignedIn(ref)) return Stream<List>::value(List());
    const std::optional<QString> uid = ref.watch(climberUidProvider);
    const std::shared_ptr<CompetitionRepository> repository = ref.watch(competitionRepositoryProvider);
    // Spectated competitions need a uid; without one the active list is given alone.
    if (!uid) return repository->watchActive();
    // A competition can be both active and spectated, so the merged list is reduced to one entry
    // for each id.
    return mergeListStreams(repository->watchActive(), repository->watchSpectated(*uid)).map(&firstOfEachId);
}

std::optional<QString> effectiveCompMapUrl(const CompetitionEntity& competition, const std::optional<QString>& wallMapUrl)
{
    const QString own = competition.mapImageUrl.value_or(QString()).trimmed();
    const QString wall = wallMapUrl.value_or(QString()).trimmed();
    // With both maps present, mapFromWall decides. A blank wall map never wins, so a competition
    // set to use the wall's map still shows its own when the wall has none.
    if (!wall.isEmpty() && (competition.mapFromWall || own.isEmpty())) return wall;
    if (own.isEmpty()) return std::nullopt;
    return own;
}

Leaderboard leaderboardFromAttempts(const std::vector<BoulderAttempt>& attempts,
                                    const std::optional<QSet<QString>>& boulderIds, bool isFinal)
{
    std::vector<BoulderAttempt> counted;
    counted.reserve(attempts.size());
    for (const BoulderAttempt& attempt : attempts) {
        // Filtering comes before ranking, so results on other boulders affect neither totals nor
        // places. No set counts everything, while an empty set counts nothing and gives a board
        // without entries.
        if (!boulderIds || boulderIds->contains(attempt.boulderId)) counted.push_back(attempt);
    }
    const std::vector<CompScore> ranked = rankClimbers(counted);
    // Runs on the ranked list, so places[i] belongs to ranked[i]; the loop below relies on that
    // shared index.
    const std::vector<int> places = sharedRanks(ranked);
    Leaderboard board;
    board.entries.reserve(ranked.size());
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const CompScore& score = ranked[i];
        LeaderboardEntry entry;
        entry.uid = score.uid;
        entry.name = score.name;
        entry.photoUrl = score.photoUrl;
        // Should there be fewer places than climbers, the position is used instead: index 2 gives
        // rank 3.
        entry.rank = i < places.size() ? places[i] : static_cast<std::int64_t>(i) + 1;
        entry.tops = score.tops;
        entry.zones = score.zones;
        entry.attemptsToTop = score.attemptsToTop;
        entry.attemptsToZone = score.attemptsToZone;
        board.entries.push_back(std::move(entry));
    }
    board.isFinal = isFinal;
    return board;
}

AsyncValue<Leaderboard> leaderboardFor(const AsyncValue<std::optional<CompetitionEntity>>& competition,
                                       const AsyncValue<std::vector<CompetitionBoulder>>& boulders,
                                       const AsyncValue<std::optional<Leaderboard>>* serverBoard,
                                       const AsyncValue<std::vector<BoulderAttempt>>* attempts)
{
    const std::optional<CompetitionEntity>* known = competition.valueOrNull();
    // Without a competition neither its version nor its rules are known, so its own error or
    // loading becomes the board's state.
    if (!known) return sameStateAs<Leaderboard>(competition);
    if (!known->has_value()) return AsyncValue<Leaderboard>::data(emptyBoard(false, false, false));
    const CompetitionEntity& current = **known;
    const bool ended = competitionEnded(current);

    if (current.scoringVersion >= 2) {
        // An unreadable document counts as none.
        const std::optional<Leaderboard>* document = serverBoard && !serverBoard->hasError() ? serverBoard->valueOrNull() : nullptr;
        // The backend's board is passed on as it is; the competition's display settings below
        // apply only when there is no document.
        if (document && document->has_value()) return AsyncValue<Leaderboard>::data(**document);
        // No value and no error means the document is still loading. A document known to be
        // absent, one that failed, or a null serverBoard goes on to the rules below.
        if (!document && serverBoard && !serverBoard->hasError()) return AsyncValue<Leaderboard>::loading();
        // Still running with the live board switched off: hidden, but neither final nor
        // unpublished.
        if (!current.showLiveLeaderboard && !ended) return AsyncValue<Leaderboard>::data(emptyBoard(true, false, false));
        // Ended with the results kept back sets all three flags. The live setting plays no part
        // once the competition has ended.
        if (ended && !current.showResultsAtEnd) return AsyncValue<Leaderboard>::data(emptyBoard(true, true, true));
        // The backend writes the document from the competition's creation on: until it has, nobody
        // has a result to show.
        return AsyncValue<Leaderboard>::data(emptyBoard(false, ended, false));
    }

    if (!attempts) return AsyncValue<Leaderboard>::loading();
    // Results that come together with an error are not ranked; the error is returned further down.
    if (const std::vector<BoulderAttempt>* results = attempts->valueOrNull(); results && !attempts->hasError()) {
        std::optional<QSet<QString>> boulderIds;
        // Until the boulder list is known the set stays absent and all results count. Once it
        // arrives, the board is computed again with only the listed boulders, so places can shift.
        if (const std::vector<CompetitionBoulder>* list = boulders.valueOrNull()) {
            boulderIds.emplace();
            for (const CompetitionBoulder& boulder : *list) boulderIds->insert(boulder.id);
        }
        return AsyncValue<Leaderboard>::data(leaderboardFromAttempts(*results, boulderIds, ended));
    }
    if (attempts->hasError()) return AsyncValue<Leaderboard>::error(attempts->error());
    return AsyncValue<Leaderboard>::loading();
}

}  // namespace vrex
