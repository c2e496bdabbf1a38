/*
 * Wires the ascent repositories into the session's provider graph and turns their streams into the
 * lists and records that screens watch. The user-wide providers first reduce the current user to a
 * uid, then take the indoor stream and, when the outdoor gate is open, merge the outdoor one into
 * it. The per-wall and per-route providers take their ids from the caller and pass the
 * repository's stream through. Dependencies are read with ref.watch, so a changed uid, gate or
 * repository rebuilds the provider and replaces its stream.
 */
#include "core/ascents/AscentProviders.h"

#include "core/account/AccountProviders.h"
#include "core/ascents/AscentRepositoryImpl.h"
#include "core/utils/MergeStreams.h"
#include "core/walls/OutdoorAccess.h"
#include "platform/firestore/Firestore.h"

namespace vrex {

using providers::AutoDispose;
using providers::Ref;

namespace {

// Only the uid matters: a new name or photo must not start the lists over.
std::optional<QString> ascentSignedInUid(Ref& ref)
{
    // An empty uid is folded into nullopt, so callers have a single signed-out case to test and do
    // not query with an empty id.
    return ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) -> std::optional<QString> {
        if (!user || user->uid.isEmpty()) return std::nullopt;
        return user->uid;
    }));
}

}  // namespace

const providers::Provider<std::shared_ptr<AscentRepository>> ascentRepositoryProvider(
    "ascentRepositoryProvider", [](Ref&) -> std::shared_ptr<AscentRepository> {
        return std::make_shared<AscentRepositoryImpl>(firestore::Firestore::instance(),
                                                      AscentRepositoryImpl::kIndoorCollection);
    });

const providers::Provider<std::shared_ptr<AscentRepository>> outdoorAscentRepositoryProvider(
    "outdoorAscentRepositoryProvider", [](Ref&) -> std::shared_ptr<AscentRepository> {
        return std::make_shared<AscentRepositoryImpl>(firestore::Firestore::instance(),
                                                      AscentRepositoryImpl::kOutdoorCollection);
    });

const providers::StreamProvider<std::vector<RouteStat>> userRouteStatsProvider(
    "userRouteStatsProvider", [](Ref& ref) -> Stream<std::vector<RouteStat>> {
        const std::optional<QString> uid = ascentSignedInUid(ref);
        // The empty stream ends without a list: signed out, watchers never see one.
        if (!uid) return Stream<std::vector<RouteStat>>();
        Stream<std::vector<RouteStat>> indoor = ref.watch(ascentRepositoryProvider)->watchUserStats(*uid);
        // With the gate closed the outdoor repository is not touched. The gate is watched, so
        // opening it later rebuilds this provider with both lists.
        if (!ref.watch(outdoorAllowedProvider)) return indoor;
        return mergeListStreams(std::move(indoor), ref.watch(outdoorAscentRepositoryProvider)->watchUserStats(*uid));
    });

const providers::StreamProvider<std::vector<RouteStat>> userSendsProvider(
    "userSendsProvider", [](Ref& ref) -> Stream<std::vector<RouteStat>> {
        const std::optional<QString> uid = ascentSignedInUid(ref);
        if (!uid) return Stream<std::vector<RouteStat>>();
        Stream<std::vector<RouteStat>> indoor = ref.watch(ascentRepositoryProvider)->watchUserSends(*uid);
        if (!ref.watch(outdoorAllowedProvider)) return indoor;
        // Each list is in send order on its own; merged, they are put in one order again.
        return mergeListStreams(std::move(indoor), ref.watch(outdoorAscentRepositoryProvider)->watchUserSends(*uid))
            .map([](const std::vector<RouteStat>& records) { return sortSendsNewestFirst(records); });
    });

const providers::FutureProviderFamily<int, QString> userSendCountProvider(
    "userSendCountProvider", AutoDispose, [](Ref& ref, const QString& uid) -> QCoro::Task<int> {
        // The shared pointer lives in the coroutine's frame, so the repository stays alive while
        // the count is awaited.
        const std::shared_ptr<AscentRepository> repository = ref.watch(ascentRepositoryProvider);
        co_return co_await repository->countUserSends(uid);
    });

const providers::StreamProviderFamily<std::optional<RouteStat>, QString> routeStatProvider(
    "routeStatProvider", AutoDispose, [](Ref& ref, const QString& routeId) -> Stream<std::optional<RouteStat>> {
        const std::optional<QString> uid = ascentSignedInUid(ref);
        if (!uid) return Stream<std::optional<RouteStat>>();
        // The route id picks the collection, so the indoor repository serves outdoor problems too.
        return ref.watch(ascentRepositoryProvider)->watchStat(*uid, routeId);
    });

const providers::StreamProviderFamily<std::vector<RouteStat>, QString> wallSendsProvider(
    "wallSendsProvider", [](Ref& ref, const QString& wallId) -> Stream<std::vector<RouteStat>> {
        // The wall id picks the collection, so an outdoor wall works through the indoor
        // repository, and the outdoor gate is not consulted here.
        return ref.watch(ascentRepositoryProvider)->watchWallSends(wallId);
    });

// The two ids are both QString, so swapping them still compiles; the order is wall first, then
// route, as in the repository call.
const providers::StreamProviderFamily<std::vector<RouteStat>, QString, QString> routeSendsProvider(
    "routeSendsProvider", AutoDispose,
    [](Ref& ref, const QString& wallId, const QString& routeId) -> Stream<std::vector<RouteStat>> {
        return ref.watch(ascentRepositoryProvider)->watchRouteSends(wallId, routeId);
    });

const providers::StreamProviderFamily<std::vector<firestore::DocumentSnapshot>, QString, QString>
    routeSendDocumentsProvider("routeSendDocumentsProvider", AutoDispose,
                               [](Ref& ref, const QString& wallId,
                                  const QString& routeId) -> Stream<std::vector<firestore::DocumentSnapshot>> {
                                   // Watching this and routeSendsProvider for one route asks the
                                   // repository for two separate streams.
                                   return ref.watch(ascentRepositoryProvider)->watchRouteSendDocuments(wallId, routeId);
                               });

}  // namespace vrex
