#pragma once

// The session's competitions as the competition screens watch them: the repository, one
// competition, its boulders, scorecards and results, the lists, participation, the map to show,
// the climber's name and uid, and the leaderboard to show (the backend's, or computed here for
// version-1 competitions). While nobody is signed in (compSignedIn) the streams ask nothing: they
// stay loading, or give one empty list where a screen needs a list.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/domain/BoulderAttempt.h"
#include "features/competitions/domain/ClimberAttemptsArgs.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/domain/CompetitionRepository.h"
#include "features/competitions/domain/Leaderboard.h"
#include "features/competitions/domain/Scorecard.h"
#include "platform/providers/Providers.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vrex {

// One per session, over the process's database and file store.
extern const providers::Provider<std::shared_ptr<CompetitionRepository>> competitionRepositoryProvider;

// The name written into a new scorecard: the display name, else the e-mail's part before its at
// sign (the whole e-mail when the at sign comes first or is missing); none without either, and
// none while signed out.
extern const providers::Provider<std::optional<QString>> climberNameProvider;
// The signed-in user's uid; none while signed out.
extern const providers::Provider<std::optional<QString>> climberUidProvider;

// The competition as it changes; none while its document does not exist. Kept for the session.
extern const providers::StreamProviderFamily<std::optional<CompetitionEntity>, QString> competitionByIdProvider;
// Its boulders ordered by `order`. Kept for the session.
extern const providers::StreamProviderFamily<std::vector<CompetitionBoulder>, QString> competitionBouldersProvider;
// All its scorecards.
extern const providers::StreamProviderFamily<std::vector<Scorecard>, QString> competitionScorecardsProvider;
// Every climber's results: the scorecards' results for scoring version 2 and above, the legacy
// attempts before; one empty list for a missing competition. Restarts when the competition changes.
extern const providers::StreamProviderFamily<std::vector<BoulderAttempt>, QString> allAttemptsProvider;
// Every competition in the repository's order. Kept for the session.
extern const providers::StreamProvider<std::vector<CompetitionEntity>> allCompetitionsProvider;
// Whether the climber has joined the competition.
extern const providers::StreamProviderFamily<bool, ClimberAttemptsArgs> isParticipantProvider;
// The map image URL the competition shows (effectiveCompMapUrl with its wall's map); none while the
// competition loads or is missing.
extern const providers::ProviderFamily<std::optional<QString>, QString> compMapUrlProvider;
// The leaderboard to show (below, leaderboardFor).
extern const providers::ProviderFamily<providers::AsyncValue<Leaderboard>, QString> leaderboardProvider;

// The bodies the session gives core's competition lists (competitionsSessionOverrides).
Stream<std::vector<CompetitionEntity>> watchCoAuthoredCompetitions(providers::Ref& ref);
Stream<std::vector<CompetitionEntity>> watchActiveCompetitions(providers::Ref& ref);

// The map to show: the wall's map (trimmed) when there is one and the competition takes its map from
// the wall or has none of its own; else its own map (trimmed); none when both are empty.
std::optional<QString> effectiveCompMapUrl(const CompetitionEntity& competition, const std::optional<QString>& wallMapUrl);

// A ranking computed from results: only those on the given boulders (all without a set), ranked
// with shared places, unhidden and published, final as given.
Leaderboard leaderboardFromAttempts(const std::vector<BoulderAttempt>& attempts,
                                    const std::optional<QSet<QString>>& boulderIds, bool isFinal);

// Where the board to show comes from, given what the providers know (each may still be loading or
// have failed): the competition decides loading, error and missing (an empty board); a version-2
// competition shows the backend's document, or without one a hidden (and, once ended with the
// results kept back, final and unpublished) board, or an empty board with the flags its rules give
// while the backend has not written it yet; a version-1 competition a board computed from its
// results, final once it has ended.
providers::AsyncValue<Leaderboard> leaderboardFor(const providers::AsyncValue<std::optional<CompetitionEntity>>& competition,
                                                  const providers::AsyncValue<std::vector<CompetitionBoulder>>& boulders,
                                                  const providers::AsyncValue<std::optional<Leaderboard>>* serverBoard,
                                                  const providers::AsyncValue<std::vector<BoulderAttempt>>* attempts);

}  // namespace vrex
