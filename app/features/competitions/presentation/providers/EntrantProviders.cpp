/*
 * Two plain providers build one shared repository object each on the process's Firestore instance,
 * and four auto-disposed stream families read through them, keyed by competition or by competition
 * and entrant. A family body first puts compSignedIn to its ref, then watches the repository
 * provider and returns the repository's own stream unchanged. No value is cached or mapped here.
 */
#include "features/competitions/presentation/providers/EntrantProviders.h"

#include "features/competitions/presentation/providers/CompSignedIn.h"

namespace vrex {

using providers::Ref;

const providers::Provider<std::shared_ptr<EntrantNames>> entrantNamesProvider(
    "entrantNamesProvider",
    [](Ref&) { return std::make_shared<EntrantNames>(firestore::Firestore::instance()); });

const providers::Provider<std::shared_ptr<CompParticipation>> compParticipationProvider(
    "compParticipationProvider",
    [](Ref&) { return std::make_shared<CompParticipation>(firestore::Firestore::instance()); });

const providers::StreamProviderFamily<QHash<QString, CompCategory>, QString> compCategoriesProvider(
    "compCategoriesProvider", providers::AutoDispose,
    [](Ref& ref, const QString& compId) -> Stream<QHash<QString, CompCategory>> {
        // Tested before the repository is touched, so a signed-out watcher opens no database
        // listener.
        if (!compSignedIn(ref)) return Stream<QHash<QString, CompCategory>>::never();
        return ref.watch(entrantNamesProvider)->watchCategories(compId);
    });

const providers::StreamProviderFamily<std::optional<CompCategory>, CompEntrantKey> entrantCategoryProvider(
    "entrantCategoryProvider", providers::AutoDispose,
    [](Ref& ref, const CompEntrantKey& key) -> Stream<std::optional<CompCategory>> {
        // A silent stream rather than an empty optional, since an empty optional is itself an
        // answer about the entrant.
        if (!compSignedIn(ref)) return Stream<std::optional<CompCategory>>::never();
        return ref.watch(entrantNamesProvider)->watchCategory(key.compId, key.uid);
    });

const providers::StreamProviderFamily<std::optional<QString>, CompEntrantKey> entrantNameProvider(
    "entrantNameProvider", providers::AutoDispose,
    [](Ref& ref, const CompEntrantKey& key) -> Stream<std::optional<QString>> {
        if (!compSignedIn(ref)) return Stream<std::optional<QString>>::never();
        return ref.watch(entrantNamesProvider)->watch(key.compId, key.uid);
    });

const providers::StreamProviderFamily<std::optional<QDateTime>, CompEntrantKey> participantJoinedAtProvider(
    "participantJoinedAtProvider", providers::AutoDispose,
    [](Ref& ref, const CompEntrantKey& key) -> Stream<std::optional<QDateTime>> {
        // Emitting an empty value here would tell the watcher that the entrant has not joined,
        // although nobody has asked the server yet.
        if (!compSignedIn(ref)) return Stream<std::optional<QDateTime>>::never();
        return ref.watch(compParticipationProvider)->watchJoinedAt(key.compId, key.uid);
    });

}  // namespace vrex
