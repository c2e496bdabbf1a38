/*
 * Keeps the two indoor/outdoor choices and applies the scope to wall ids and to a person's live
 * ascent documents. Each notifier reads its stored text when built and, on a change, updates its
 * state before starting a write that nobody waits for. Storage trouble is swallowed on both paths,
 * so the choices work without a store and fall back to their defaults. What readers should use is
 * the effective scope, which depends on outdoor access as well as on the stored choice.
 */
#include "core/walls/ClimbScope.h"

#include "core/data/WallSpace.h"
#include "core/utils/MergeStreams.h"
#include "core/walls/OutdoorAccess.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/References.h"
#include "platform/firestore/Snapshots.h"
#include "platform/preferences/PreferencesProvider.h"

#include <qcoro/qcorotask.h>

namespace vrex {

namespace {

// Changing a key, or a name written under it, makes choices already stored fall back to the
// default.
const QString wallsSideKey = QStringLiteral("walls_side_v1");
const QString climbScopeKey = QStringLiteral("climb_scope_v1");

// The stored text; none when the store cannot be reached or read.
std::optional<QString> climbScopeStoredText(const providers::Ref& ref, const QString& key)
{
    try {
        return ref.read(preferences::preferencesProvider)->getString(key);
    } catch (...) {
        return std::nullopt;
    }
}

// Takes its arguments by value because the coroutine outlives the call that started it; references
// would dangle once the caller returns.
QCoro::Task<> climbScopeWriteQuietly(std::shared_ptr<preferences::PreferencesStore> store, QString key, QString value)
{
    try {
        co_await store->setString(key, value);
    } catch (...) {
        // The choice stays in force for this session; the next change tries the disk again.
    }
}

void climbScopeStore(const providers::Ref& ref, const QString& key, const QString& value)
{
    std::shared_ptr<preferences::PreferencesStore> store;
    try {
        store = ref.read(preferences::preferencesProvider);
    } catch (...) {
        return;
    }
    // The returned task is dropped and the write goes on by itself; its errors are caught inside,
    // so none escapes unseen.
    if (store) climbScopeWriteQuietly(store, key, value);
}

using StatMaps = std::vector<firestore::ValueMap>;

// A person's documents of one ascent collection, live, as data maps in the order delivered.
Stream<StatMaps> climbScopeSideQuery(const QString& collection, const QString& uid, bool sentOnly)
{
    firestore::Query query = firestore::Firestore::instance()
                                 .collection(collection)
                                 .where(QStringLiteral("uid"), firestore::FilterOperator::Equal, uid);
    if (sentOnly) query = query.where(QStringLiteral("sent"), firestore::FilterOperator::Equal, true);
    return query.snapshots().map([](const firestore::QuerySnapshot& snapshot) {
        StatMaps maps;
        maps.reserve(snapshot.size());
        for (const firestore::DocumentSnapshot& doc : snapshot.docs()) maps.push_back(doc.data());
        return maps;
    });
}

}  // namespace

QString wallsSideName(WallsSide side)
{
    return side == WallsSide::outdoor ? QStringLiteral("outdoor") : QStringLiteral("indoor");
}

// These names are stored and also end the chips' object names in ClimbScopeBar, so both depend on
// them.
QString climbScopeName(ClimbScope scope)
{
    switch (scope) {
    case ClimbScope::indoor: return QStringLiteral("indoor");
    case ClimbScope::outdoor: return QStringLiteral("outdoor");
    case ClimbScope::all: break;
    }
    return QStringLiteral("all");
}

WallsSide WallsSideNotifier::build()
{
    const auto stored = climbScopeStoredText(ref(), wallsSideKey);
    // A missing text compares unequal to any string, so none and unknown texts alike give indoor.
    return stored == QStringLiteral("outdoor") ? WallsSide::outdoor : WallsSide::indoor;
}

void WallsSideNotifier::set(WallsSide side)
{
    // Choosing the current side again neither notifies nor writes.
    if (side == state()) return;
    setState(side);
    climbScopeStore(ref(), wallsSideKey, wallsSideName(side));
}

ClimbScope ClimbScopeNotifier::build()
{
    const auto stored = climbScopeStoredText(ref(), climbScopeKey);
    for (ClimbScope scope : {ClimbScope::all, ClimbScope::indoor, ClimbScope::outdoor}) {
        // Compares with the same names that set() stores, so a scope read back is the one written;
        // anything else ends as all.
        if (stored == climbScopeName(scope)) return scope;
    }
    return ClimbScope::all;
}

void ClimbScopeNotifier::set(ClimbScope scope)
{
    setState(scope);
    climbScopeStore(ref(), climbScopeKey, climbScopeName(scope));
}

const providers::NotifierProvider<WallsSideNotifier> wallsSideProvider("wallsSideProvider");
const providers::NotifierProvider<ClimbScopeNotifier> climbScopeProvider("climbScopeProvider");

const providers::Provider<ClimbScope> effectiveClimbScopeProvider("effectiveClimbScopeProvider", [](providers::Ref& ref) {
    // The stored choice is left alone, so it takes effect again once outdoor content is allowed.
    if (!ref.watch(outdoorAllowedProvider)) return ClimbScope::all;
    return ref.watch(climbScopeProvider);
});

bool climbScopeAllows(ClimbScope scope, const QString& wallId)
{
    switch (scope) {
    case ClimbScope::indoor: return !isOutdoorId(wallId);
    case ClimbScope::outdoor: return isOutdoorId(wallId);
    case ClimbScope::all: break;
    }
    return true;
}

Stream<std::vector<firestore::ValueMap>> personStatMaps(const QString& uid, bool outdoorAllowed, ClimbScope scope,
                                                        bool sentOnly)
{
    // For the outdoor scope a single empty list stands in for the indoor side, so the merge below
    // has a value from it without a query.
    Stream<StatMaps> indoor = scope == ClimbScope::outdoor
                                  ? Stream<StatMaps>::value(StatMaps())
                                  : climbScopeSideQuery(QStringLiteral("userRouteStats"), uid, sentOnly);
    // Outdoor scope without outdoor access ends here too, with just that empty list.
    if (!outdoorAllowed || scope == ClimbScope::indoor) return indoor;
    return mergeListStreams(indoor, climbScopeSideQuery(QStringLiteral("outdoorStats"), uid, sentOnly));
}

}  // namespace vrex
