/*
 * Toggling a favourite writes or deletes a document whose id is built from the user and the thing,
 * so both directions reach the same document without a query. A removal puts up the undo note
 * before the delete, and undoing runs the same toggle again in the adding direction, without a
 * widget and so without a second note. The reading side follows the signed-in uid, listens to that
 * user's documents and joins in the outdoor collection while outdoor content is allowed. The
 * yes/no providers are answered from the shared id sets instead of listeners of their own.
 */
#include "core/walls/Favorites.h"

#include "app/l10n/AppLocalizations.h"

#include "core/account/AccountProviders.h"
#include "core/analytics/Analytics.h"
#include "core/data/WallSpaceRefs.h"
#include "core/utils/FsParse.h"
#include "core/utils/MergeStreams.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/OutdoorAccess.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/firestore/Firestore.h"
#include "platform/router/Router.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

namespace vrex {

using providers::Ref;

namespace {

namespace favoriteUndoMetrics {
// How long the undo offer is meant to be read; it stays until acted on, closed or replaced.
constexpr std::chrono::milliseconds duration{5000};
}  // namespace favoriteUndoMetrics

// The live queries filter on this name, so it must stay equal to the "userId" key that both
// toggles write; a document without it would never be listed.
const QString favoriteUserIdField = QStringLiteral("userId");

// Returns a reference so that the setter can assign through it. The object is made on first use
// and never deleted, which keeps it usable while other statics are being destroyed.
FavoriteEventRecorder& favoriteEventRecorder()
{
    static FavoriteEventRecorder* recorder = new FavoriteEventRecorder;
    return *recorder;
}

// An empty std::function tests false, and that is how the analytics become the destination when no
// recorder is set.
void recordFavoriteEvent(const QString& event)
{
    if (const FavoriteEventRecorder& recorder = favoriteEventRecorder()) recorder(event);
    else Analytics::instance().track(event);
}

// The document id joins the user and the thing: either part holding a "/" would point the write at
// another path, and an empty one at a document that is nobody's.
void requireFavoriteIdPart(const QString& value, const char* what)
{
    if (value.isEmpty() || value.contains(QLatin1Char('/')))
        throw firestore::FirestoreException(firestore::ErrorCode::InvalidArgument,
                                            QStringLiteral("favourite: invalid %1 \"%2\"")
                                                .arg(QString::fromLatin1(what), value));
}

// For the user "u1" and the wall "w7" the document is "u1_w7". A bad part throws InvalidArgument
// before the database is asked for anything.
firestore::DocumentReference favoriteDoc(const QString& collection, const QString& uid, const QString& id)
{
    requireFavoriteIdPart(uid, "user id");
    requireFavoriteIdPart(id, "id");
    return firestore::Firestore::instance().collection(collection).doc(uid + QLatin1Char('_') + id);
}

// Shows "Removed from favourites" with "Undo" in the window of `context`, replacing the note shown
// there; nothing when the context is gone or has no window notes above it.
void offerFavoriteUndo(QWidget* context, std::function<void(QPointer<QWidget>)> undo)
{
    if (!context) return;
    router::Router* router = router::Router::maybeOf(context);
    // A router can exist without a note messenger, so both are checked before the note is built.
    if (!router || !router->notesPtr()) return;
    const std::shared_ptr<router::NoteMessenger> notes = router->notesPtr();
    const auto catalogue = catalogueOrFallback(context);
    // The note can outlive the widget it was offered from. The guarded pointer then reads null,
    // and the undo still writes the favourite; only the place for reporting a failure is gone.
    QPointer<QWidget> where(context);
    router::NoteAction action{catalogue->commonUndoAction(), [undo, where] { undo(where); }};
    router::Note note = vrexNote(catalogue->favoriteRemovedNote(),
                                 {.action = action, .duration = favoriteUndoMetrics::duration});
    note.persistent = true;
    note.showCloseIcon = true;
    notes->hideCurrent();
    (void)notes->show(std::move(note));
}

// An undo that could not be written is said where the removal was made, when that is still shown.
void reportFavoriteUndoFailure(const QPointer<QWidget>& where, std::exception_ptr error)
{
    // With the widget gone there is no window to speak in, so the error goes to the general
    // reporter instead of being lost.
    if (!where) {
        reportUncaughtError(error);
        return;
    }
    router::Note note = vrexNote(userErrorText(where.data(), error), {.error = true});
    if (router::Router* router = router::Router::maybeOf(where.data()); router && router->notesPtr())
        (void)router->notesPtr()->show(std::move(note));
}

// Runs unawaited, so a failed write has to be dealt with here. The arguments are taken by value
// because the coroutine goes on after the note's action has returned. The restored document is a
// new one: it gets a fresh createdAt, not the time of the first pinning.
QCoro::Task<> undoWallFavoriteRemoval(QString uid, QString wallId, std::optional<QString> wallImageUrl,
                                      QString wallName, QPointer<QWidget> where)
{
    std::exception_ptr failure;
    try {
        // Passing false means "not a favourite now", which selects the adding branch; the null
        // context belongs to that branch, which offers no note.
        co_await toggleWallFavorite(uid, wallId, false, wallImageUrl, wallName, nullptr);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) reportFavoriteUndoFailure(where, failure);
}

// The route's counterpart of the wall undo. The name and the wall id travel along because the
// deleted document is not read back; all its fields are written again from these arguments.
QCoro::Task<> undoRouteFavoriteRemoval(QString uid, QString routeId, QString routeName, QString wallId,
                                       QPointer<QWidget> where)
{
    std::exception_ptr failure;
    try {
        co_await toggleRouteFavorite(uid, routeId, false, routeName, wallId, nullptr);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) reportFavoriteUndoFailure(where, failure);
}

// The signed-in uid alone, so the listeners restart only when the user changes.
std::optional<QString> favoritesSignedInUid(Ref& ref)
{
    return ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) -> std::optional<QString> {
        // A user record with an empty uid counts as signed out, since an empty uid could not match
        // a favourite of anybody.
        if (!user || user->uid.isEmpty()) return std::nullopt;
        return user->uid;
    }));
}

// The user's documents of one favourites collection, live.
Stream<firestore::QuerySnapshot> favoriteSnapshotsOf(const QString& collection, const QString& uid)
{
    // Matches on the stored field, not on the start of the document id, and each change of a
    // matching document delivers a new snapshot.
    return firestore::Firestore::instance()
        .collection(collection)
        .where(firestore::FieldPath(favoriteUserIdField), firestore::FilterOperator::Equal, uid)
        .snapshots();
}

// The ids named in `field` of the user's documents in the collection, empty ones dropped.
Stream<std::vector<QString>> favoriteIdListOf(const QString& collection, const QString& uid, const QString& field)
{
    // The field name is captured by value because the mapping runs for each later snapshot, long
    // after this function has returned.
    return favoriteSnapshotsOf(collection, uid).map([field](const firestore::QuerySnapshot& snapshot) {
        std::vector<QString> ids;
        ids.reserve(snapshot.size());
        for (const firestore::DocumentSnapshot& doc : snapshot.docs()) {
            const QString id = FsParse::string(doc.get(firestore::FieldPath(field)));
            if (!id.isEmpty()) ids.push_back(id);
        }
        return ids;
    });
}

// Watching the uid and the outdoor permission here makes the calling provider rebuild its stream
// when either changes, so a granted permission brings the outdoor ids in without a restart.
Stream<QSet<QString>> favoriteIdSetOf(Ref& ref, const QString& indoorCollection, const QString& outdoorCollection,
                                      const QString& field)
{
    const std::optional<QString> uid = favoritesSignedInUid(ref);
    // Signed out, the stream stays silent; it does not deliver an empty set.
    if (!uid) return Stream<QSet<QString>>::never();
    Stream<std::vector<QString>> ids = favoriteIdListOf(indoorCollection, *uid, field);
    if (ref.watch(outdoorAllowedProvider))
        ids = mergeListStreams(ids, favoriteIdListOf(outdoorCollection, *uid, field));
    // The set makes the lookup of a single id cheap and folds an id that occurs twice into one.
    return ids.map([](const std::vector<QString>& list) { return QSet<QString>(list.begin(), list.end()); });
}

// An error answers false even if an older set is still held. While no set has arrived the answer
// is false too, so a wall or route shows as not favourite until its id is known.
bool favoriteSetHolds(const providers::AsyncValue<QSet<QString>>& ids, const QString& id)
{
    if (ids.hasError()) return false;
    const QSet<QString>* set = ids.valueOrNull();
    return set && set->contains(id);
}

// Hands over whole documents, so a reader has the stored name and image address beside the id.
// Unlike the id list, it does not drop a document whose id is empty.
Stream<std::vector<firestore::ValueMap>> favoriteDocsOf(const QString& collection, const QString& uid)
{
    return favoriteSnapshotsOf(collection, uid).map([](const firestore::QuerySnapshot& snapshot) {
        std::vector<firestore::ValueMap> docs;
        docs.reserve(snapshot.size());
        for (const firestore::DocumentSnapshot& doc : snapshot.docs()) docs.push_back(doc.data());
        return docs;
    });
}

// Filters by wall and not by user, so it counts the pins of all users. The aggregate query returns
// a number without fetching the documents, and it is a single answer, not a live one.
QCoro::Task<int> countWallPins(QString wallId)
{
    const firestore::AggregateQuery pins = firestore::Firestore::instance()
                                               .collection(WallSpaceRefs::favoritesFor(wallId))
                                               .where(firestore::FieldPath(QStringLiteral("wallId")),
                                                      firestore::FilterOperator::Equal, wallId)
                                               .count();
    const firestore::AggregateQuerySnapshot counted = co_await pins.get();
    co_return static_cast<int>(counted.count());
}

}  // namespace

// Takes effect from the next event on, because the recorder is looked up each time an event is
// recorded.
void setFavoriteEventRecorder(FavoriteEventRecorder recorder)
{
    favoriteEventRecorder() = std::move(recorder);
}

// isFavoriteNow is the state before the toggle and is taken from the caller, not read from the
// database: true deletes, false writes. The context is used only before the first suspension, so
// the widget may go away while the write is under way.
QCoro::Task<void> toggleWallFavorite(QString uid, QString wallId, bool isFavoriteNow,
                                     std::optional<QString> wallImageUrl, QString wallName, QWidget* context)
{
    // Built first, so an invalid id throws before a note is offered or an event is recorded.
    const firestore::DocumentReference doc = favoriteDoc(WallSpaceRefs::favoritesFor(wallId), uid, wallId);
    if (isFavoriteNow) {
        // Offered before the delete is awaited, so the note does not wait for the database. The
        // lambda copies what the undo needs, since it may run after this coroutine has ended.
        offerFavoriteUndo(context, [uid, wallId, wallImageUrl, wallName](QPointer<QWidget> where) {
            runUnawaited(undoWallFavoriteRemoval(uid, wallId, wallImageUrl, wallName, where));
        });
        co_await doc.remove();
        co_return;
    }
    // Recorded before the write, so an attempt that fails is counted as well. Removals record
    // nothing.
    recordFavoriteEvent(QStringLiteral("favorite_wall"));
    // Setting replaces the whole document, so adding the same wall twice leaves one document with
    // a newer createdAt. The image key is written even when there is no image address, and the
    // time comes from the server, not from the device's clock.
    const firestore::ValueMap fields{
        {QStringLiteral("userId"), uid},
        {QStringLiteral("wallId"), wallId},
        {QStringLiteral("wallName"), wallName},
        {QStringLiteral("wallImageUrl"), wallImageUrl ? firestore::Value(*wallImageUrl) : firestore::Value()},
        {QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()},
    };
    co_await doc.set(fields);
}

// Follows the same steps and the same order as the wall toggle. The wall id is only stored as a
// field here; it takes no part in the document id or in the choice of collection.
QCoro::Task<void> toggleRouteFavorite(QString uid, QString routeId, bool isFavoriteNow, QString routeName,
                                      QString wallId, QWidget* context)
{
    // The route's own id decides the space: outdoor problems have outdoor ids of their own.
    const firestore::DocumentReference doc = favoriteDoc(WallSpaceRefs::routeFavoritesFor(routeId), uid, routeId);
    if (isFavoriteNow) {
        offerFavoriteUndo(context, [uid, routeId, routeName, wallId](QPointer<QWidget> where) {
            runUnawaited(undoRouteFavoriteRemoval(uid, routeId, routeName, wallId, where));
        });
        co_await doc.remove();
        co_return;
    }
    recordFavoriteEvent(QStringLiteral("favorite_route"));
    const firestore::ValueMap fields{
        {QStringLiteral("userId"), uid},
        {QStringLiteral("routeId"), routeId},
        {QStringLiteral("wallId"), wallId},
        {QStringLiteral("routeName"), routeName},
        {QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()},
    };
    co_await doc.set(fields);
}

const providers::StreamProvider<QSet<QString>> wallFavoriteIdsProvider(
    "wallFavoriteIdsProvider", [](Ref& ref) -> Stream<QSet<QString>> {
        return favoriteIdSetOf(ref, QStringLiteral("favorites"), QStringLiteral("outdoorFavorites"),
                               QStringLiteral("wallId"));
    });

const providers::StreamProvider<QSet<QString>> routeFavoriteIdsProvider(
    "routeFavoriteIdsProvider", [](Ref& ref) -> Stream<QSet<QString>> {
        return favoriteIdSetOf(ref, QStringLiteral("routeFavorites"), QStringLiteral("outdoorRouteFavorites"),
                               QStringLiteral("routeId"));
    });

// Each wall asks the one shared id set, so a list of a hundred walls still needs no more listeners
// than a single wall.
const providers::ProviderFamily<bool, QString> isWallFavoriteProvider(
    "isWallFavoriteProvider",
    [](Ref& ref, const QString& wallId) { return favoriteSetHolds(ref.watch(wallFavoriteIdsProvider), wallId); });

const providers::ProviderFamily<bool, QString> isRouteFavoriteProvider(
    "isRouteFavoriteProvider",
    [](Ref& ref, const QString& routeId) { return favoriteSetHolds(ref.watch(routeFavoriteIdsProvider), routeId); });

// Follows the user and the outdoor permission in the same way as the id sets, but keeps the
// documents whole.
const providers::StreamProvider<std::vector<firestore::ValueMap>> pinnedWallDocsProvider(
    "pinnedWallDocsProvider", [](Ref& ref) -> Stream<std::vector<firestore::ValueMap>> {
        const std::optional<QString> uid = favoritesSignedInUid(ref);
        if (!uid) return Stream<std::vector<firestore::ValueMap>>::never();
        Stream<std::vector<firestore::ValueMap>> docs = favoriteDocsOf(QStringLiteral("favorites"), *uid);
        if (ref.watch(outdoorAllowedProvider))
            docs = mergeListStreams(docs, favoriteDocsOf(QStringLiteral("outdoorFavorites"), *uid));
        return docs;
    });

// Watches no other provider, so a change of user or permission does not start the count again.
const providers::FutureProviderFamily<int, QString> wallPinCountProvider(
    "wallPinCountProvider", providers::AutoDispose,
    [](Ref&, const QString& wallId) -> QCoro::Task<int> { return countWallPins(wallId); });

}  // namespace vrex
