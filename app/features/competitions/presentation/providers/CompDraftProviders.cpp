/*
 * Supplies the stored password of a competition and derives from it, the competition and its
 * boulders what a draft still lacks. Each input is watched, so a change in one recomputes the
 * list.
 */
#include "features/competitions/presentation/providers/CompDraftProviders.h"

#include "features/competitions/presentation/drafts/CompDraftRules.h"
#include "features/competitions/presentation/providers/CompSignedIn.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"

namespace vrex {

using providers::Ref;

const providers::StreamProviderFamily<std::optional<QString>, QString> compPlainPasswordProvider(
    "compPlainPasswordProvider", providers::AutoDispose,
    [](Ref& ref, const QString& competitionId) -> Stream<std::optional<QString>> {
        // The stream stays silent while signed out; compSignedIn is watched, so signing in
        // rebuilds it.
        if (!compSignedIn(ref)) return Stream<std::optional<QString>>::never();
        return ref.watch(competitionRepositoryProvider)->watchPlainPassword(competitionId);
    });

const providers::ProviderFamily<std::optional<std::vector<CompMissing>>, QString> compMissingProvider(
    "compMissingProvider", providers::AutoDispose,
    [](Ref& ref, const QString& competitionId) -> std::optional<std::vector<CompMissing>> {
        const auto competition = ref.watch(competitionByIdProvider(competitionId));
        const auto boulders = ref.watch(competitionBouldersProvider(competitionId));
        const std::optional<CompetitionEntity>* known = competition.valueOrNull();
        const std::vector<CompetitionBoulder>* boulderList = boulders.valueOrNull();
        if (!known || !known->has_value() || !boulderList) return std::nullopt;
        // Returning here keeps the password stream unopened for a competition that is no draft.
        if (!(*known)->draft) return std::vector<CompMissing>{};
        const auto password = ref.watch(compPlainPasswordProvider(competitionId));
        // A password that cannot be read keeps the draft blocked.
        const std::optional<QString>* stored = password.valueOrNull();
        // A null pointer means the password is not known yet. A known but absent password passes
        // on to compDraftMissing as an empty optional.
        if (!stored || password.hasError()) return std::nullopt;
        return compDraftMissing(**known, *boulderList, *stored);
    });

}  // namespace vrex
