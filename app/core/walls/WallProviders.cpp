#include "core/walls/WallProviders.h"

#include "core/account/AccountProviders.h"
#include "core/data/WallSpace.h"
#include "core/data/WallSpaceRefs.h"
#include "core/providers/AdminProviders.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/utils/MergeStreams.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/VisibilityWindow.h"
#include "core/walls/OutdoorAccess.h"
#include "platform/async/Completer.h"
#include "platform/auth/Auth.h"
#include "platform/firestore/Firestore.h"

#include <QHash>
#include <QLoggingCategory>

#include <algorithm>

namespace vrex {

using providers::Ref;

namespace {

Q_LOGGING_CATEGORY(lcWallProviders, "vrex.walls", QtWarningMsg)

// Photos a wall card or header asks for at most.
constexpr int wallPlacePhotosMax = 5;
// Route documents read for the cover taken from a wall's newest routes.
constexpr int wallChildCoverRoutes = 12;
// The stored placeId that switches Google photos off for a wall.
const QString wallPlaceIdNone = QStringLiteral("none");

[[noreturn]] void wallRepositoryNeedsSession()
{
    throw providers::UnimplementedError(QStringLiteral(
        "wallRepositoryProvider has no value of its own: the session must be given the walls feature's "
        "repository (featureSessionOverrides)"));
}

// The signed-in uid alone, so a change of the user's profile does not restart what depends on it.
std::optional<QString> wallsSignedInUid(Ref& ref)
{
    return ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) -> std::optional<QString> {
        if (!user || user->uid.isEmpty()) return std::nullopt;
        return user->uid;
    }));
}

// One automatic place lookup under way for a wall; everybody who asks for the wall meanwhile waits
// for the same answer.
struct WallAutoPlaceLookup {
    // The place id found; empty when none was found. (Not an optional: a Completer of an optional
    // completed with none would look never completed.)
    Completer<QString> answer;
};

// Process-wide: shared by every session, emptied only by clearWallPlaceCache.
struct WallPlaceLookups {
    // Wall id to the place the automatic lookup found, or none when it found nothing.
    QHash<QString, std::optional<QString>> autoWallPlaceIdCache;
    QHash<QString, std::shared_ptr<WallAutoPlaceLookup>> inFlightAutoPlaceLookup;
};

WallPlaceLookups& wallPlaceLookups()
{
    static WallPlaceLookups* lookups = new WallPlaceLookups;
    return *lookups;
}

// Drops the wall's in-flight entry when it is still the given lookup (a clearWallPlaceCache and a
// newer lookup may have taken its place meanwhile).
void releaseWallAutoPlaceLookup(const QString& wallId, const std::shared_ptr<WallAutoPlaceLookup>& lookup)
{
    auto& inFlight = wallPlaceLookups().inFlightAutoPlaceLookup;
    const auto it = inFlight.find(wallId);
    if (it != inFlight.end() && it.value() == lookup) inFlight.erase(it);
}

// Best effort: the place found is written back to the wall so later sessions skip the search.
QCoro::Task<> writeBackWallPlaceId(QString wallId, QString placeId)
{
    if (!firestore::Firestore::isInstalled()) co_return;
    try {
        const firestore::DocumentReference doc = firestore::Firestore::instance().doc(WallSpaceRefs::wallDoc(wallId));
        const firestore::ValueMap fields{{QStringLiteral("placeId"), placeId}};
        co_await doc.set(fields, firestore::SetOptions::merge());
    } catch (...) {
        // The cache keeps working for this process; a later session searches again.
        qCInfo(lcWallProviders) << "wall place id not stored for" << wallId;
    }
}

// Runs the search of one lookup and settles it: the first candidate's id, or none.
QCoro::Task<> runWallAutoPlaceLookup(std::shared_ptr<GooglePlacesService> service, WallPlaceQuery query,
                                     std::shared_ptr<WallAutoPlaceLookup> lookup)
{
    std::vector<GooglePlaceCandidate> candidates;
    try {
        candidates = co_await service->searchPlaces(query.wallName, query.location, query.lat, query.lng);
    } catch (...) {
        // No cache entry: a later build searches again.
        lookup->answer.completeError(std::current_exception());
        co_return;
    }
    auto& cache = wallPlaceLookups().autoWallPlaceIdCache;
    // A clearWallPlaceCache meanwhile dropped this lookup: its answer is still given to those who
    // wait, but it no longer decides for the wall.
    const bool stillCurrent = wallPlaceLookups().inFlightAutoPlaceLookup.value(query.wallId) == lookup;
    if (candidates.empty()) {
        if (stillCurrent) cache.insert(query.wallId, std::nullopt);
        lookup->answer.complete(QString());
        co_return;
    }
    const QString placeId = candidates.front().id.trimmed();
    if (placeId.isEmpty()) {
        // A candidate without an id is a miss too: searching again would give the same.
        if (stillCurrent) cache.insert(query.wallId, std::nullopt);
        lookup->answer.complete(QString());
        co_return;
    }
    if (stillCurrent) {
        cache.insert(query.wallId, placeId);
        runUnawaited(writeBackWallPlaceId(query.wallId, placeId));
    }
    lookup->answer.complete(placeId);
}

QCoro::Task<std::vector<GooglePlacePhoto>> fetchWallPlacePhotos(std::shared_ptr<GooglePlacesService> service,
                                                                QString placeId, int maxPhotos)
{
    try {
        std::vector<GooglePlacePhoto> photos = co_await service->fetchPlacePhotos(placeId, maxPhotos);
        co_return photos;
    } catch (...) {
        // The service reports failures as an empty list; a subclass that throws is treated alike.
        co_return std::vector<GooglePlacePhoto>{};
    }
}

QCoro::Task<std::vector<GooglePlacePhoto>> resolveWallPlacePhotos(std::shared_ptr<GooglePlacesService> service,
                                                                  WallPlaceQuery query)
{
    const int count = std::clamp(query.maxPhotos, 1, wallPlacePhotosMax);
    const QString placeId = query.placeId.value_or(QString()).trimmed();
    if (placeId == wallPlaceIdNone) co_return std::vector<GooglePlacePhoto>{};
    if (!placeId.isEmpty()) {
        std::vector<GooglePlacePhoto> photos = co_await fetchWallPlacePhotos(service, placeId, count);
        co_return photos;
    }
    // Outdoor areas are never looked up automatically.
    if (query.isOutdoor) co_return std::vector<GooglePlacePhoto>{};

    WallPlaceLookups& lookups = wallPlaceLookups();
    if (const auto cached = lookups.autoWallPlaceIdCache.constFind(query.wallId);
        cached != lookups.autoWallPlaceIdCache.constEnd()) {
        const std::optional<QString> found = cached.value();
        if (!found || found->isEmpty()) co_return std::vector<GooglePlacePhoto>{};
        std::vector<GooglePlacePhoto> photos = co_await fetchWallPlacePhotos(service, *found, count);
        co_return photos;
    }

    std::shared_ptr<WallAutoPlaceLookup> lookup = lookups.inFlightAutoPlaceLookup.value(query.wallId);
    if (!lookup) {
        lookup = std::make_shared<WallAutoPlaceLookup>();
        lookups.inFlightAutoPlaceLookup.insert(query.wallId, lookup);
        runUnawaited(runWallAutoPlaceLookup(service, query, lookup));
    }

    QString found;
    try {
        found = co_await lookup->answer.future();
    } catch (...) {
        found.clear();
    }
    if (found.isEmpty()) {
        releaseWallAutoPlaceLookup(query.wallId, lookup);
        co_return std::vector<GooglePlacePhoto>{};
    }
    std::vector<GooglePlacePhoto> photos = co_await fetchWallPlacePhotos(service, found, count);
    releaseWallAutoPlaceLookup(query.wallId, lookup);
    co_return photos;
}

QCoro::Task<std::optional<QString>> readWallChildCover(QString wallId)
{
    try {
        const firestore::Query routes = firestore::Firestore::instance()
                                            .collection(WallSpaceRefs::routesOf(wallId))
                                            .orderBy(firestore::FieldPath(QStringLiteral("createdAt")), true)
                                            .limit(wallChildCoverRoutes);
        const firestore::QuerySnapshot snapshot = co_await routes.get();
        std::vector<firestore::ValueMap> data;
        data.reserve(snapshot.size());
        for (const firestore::DocumentSnapshot& doc : snapshot.docs()) data.push_back(doc.data());
        co_return childCoverFrom(data);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> noWallChildCover()
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<WallEntity>> readWallById(std::shared_ptr<WallRepository> repository, QString wallId)
{
    std::optional<WallEntity> wall = co_await repository->getById(wallId);
    co_return wall;
}

QCoro::Task<bool> askCanCreateWall(std::shared_ptr<WallRepository> repository, std::optional<QString> uid)
{
    if (!uid) co_return false;
    const bool allowed = co_await repository->canCreateWall(*uid);
    co_return allowed;
}

QCoro::Task<std::vector<GooglePlacePhoto>> noWallPlacePhotos()
{
    co_return std::vector<GooglePlacePhoto>{};
}

// The signed-in user's ID token, none without a sign-in service or a user.
QCoro::Task<std::optional<QString>> wallPlacesIdToken()
{
    if (!auth::Auth::hasInstance()) co_return std::nullopt;
    const std::optional<auth::User> user = auth::Auth::instance().currentUser();
    if (!user) co_return std::nullopt;
    const QString token = co_await user->getIdToken();
    co_return std::optional<QString>(token);
}


}  // namespace

std::strong_ordering WallPlaceQuery::operator<=>(const WallPlaceQuery& other) const
{
    const auto byText = [](const QString& a, const QString& b) { return a.compare(b) <=> 0; };
    const auto byOptionalText = [&byText](const std::optional<QString>& a, const std::optional<QString>& b) {
        if (a.has_value() != b.has_value()) return a.has_value() <=> b.has_value();
        return a ? byText(*a, *b) : std::strong_ordering::equal;
    };
    const auto byNumber = [](const std::optional<double>& a, const std::optional<double>& b) {
        if (a.has_value() != b.has_value()) return a.has_value() <=> b.has_value();
        return a ? std::strong_order(*a, *b) : std::strong_ordering::equal;
    };
    if (const auto c = isOutdoor <=> other.isOutdoor; c != 0) return c;
    if (const auto c = byNumber(lat, other.lat); c != 0) return c;
    if (const auto c = byNumber(lng, other.lng); c != 0) return c;
    if (const auto c = byOptionalText(location, other.location); c != 0) return c;
    if (const auto c = maxPhotos <=> other.maxPhotos; c != 0) return c;
    if (const auto c = byOptionalText(placeId, other.placeId); c != 0) return c;
    if (const auto c = byText(wallId, other.wallId); c != 0) return c;
    return byText(wallName, other.wallName);
}

const providers::Provider<std::shared_ptr<WallRepository>> wallRepositoryProvider(
    "wallRepositoryProvider", [](Ref&) -> std::shared_ptr<WallRepository> { wallRepositoryNeedsSession(); });

std::vector<WallEntity> withOutdoorTints(std::vector<WallEntity> walls)
{
    std::vector<std::size_t> outdoor;
    for (std::size_t i = 0; i < walls.size(); ++i) {
        if (isOutdoorId(walls[i].id)) outdoor.push_back(i);
    }
    const bool anyUntinted =
        std::any_of(outdoor.begin(), outdoor.end(), [&walls](std::size_t i) { return !walls[i].tint.has_value(); });
    if (!anyUntinted) return walls;

    std::vector<QString> lowerNames(walls.size());
    for (std::size_t i : outdoor) lowerNames[i] = walls[i].name.toLower();
    std::stable_sort(outdoor.begin(), outdoor.end(),
                     [&lowerNames](std::size_t a, std::size_t b) { return lowerNames[a].compare(lowerNames[b]) < 0; });
    const std::size_t n = outdoor.size();
    for (std::size_t position = 0; position < n; ++position) {
        WallEntity& area = walls[outdoor[position]];
        if (area.tint) continue;  // a stored tint holds, but still counts in the positions
        area.tint = n == 1 ? 0.0 : static_cast<double>(position) / static_cast<double>(n - 1);
    }
    return walls;
}

const providers::StreamProvider<WallList> allWallsProvider(
    "allWallsProvider", [](Ref& ref) -> Stream<WallList> {
        using Walls = std::vector<WallEntity>;
        using Records = std::vector<WallList::Record>;
        const auto auth = ref.watch(authStateProvider);
        const std::optional<AppUser>* user = auth.valueOrNull();
        if (auth.isLoading() || auth.hasError() || !user || !*user) return Stream<WallList>::value(WallList{});
        const QString uid = (*user)->uid;
        const bool adminMode = ref.watch(adminModeEffectiveProvider);
        const std::shared_ptr<WallRepository> repository = ref.watch(wallRepositoryProvider);
        const ContentShield shield = ref.watch(contentShieldProvider);
        const bool outdoorAllowed = ref.watch(outdoorAllowedProvider);
        // Each listed batch becomes shared records at once: the merge keeps the records of both
        // lists, the visible list shares them. The areas get their tints first (they depend on the
        // areas alone), so that the visible list need not copy them to tint them.
        const auto recordsOf = [](const Walls& walls) { return WallList(walls).records(); };
        Stream<Records> indoor = repository->watchAll().map(recordsOf);
        Stream<Records> source = indoor;
        if (outdoorAllowed) {
            Stream<Records> outdoor = repository->watchOutdoorAreas().map(
                [](const Walls& areas) { return WallList(withOutdoorTints(areas)).records(); });
            source = mergeListStreams(indoor, outdoor);
        }
        return source.map([adminMode, uid, shield](const Records& walls) {
            return visibleWallsOf(walls, adminMode, uid, shield);
        });
    });

const providers::FutureProviderFamily<std::optional<WallEntity>, QString> wallByIdProvider(
    "wallByIdProvider", [](Ref& ref, const QString& wallId) -> QCoro::Task<std::optional<WallEntity>> {
        return readWallById(ref.watch(wallRepositoryProvider), wallId);
    });

const providers::StreamProvider<std::vector<WallEntity>> myWallsProvider(
    "myWallsProvider", [](Ref& ref) -> Stream<std::vector<WallEntity>> {
        const std::optional<QString> uid = wallsSignedInUid(ref);
        if (!uid) return Stream<std::vector<WallEntity>>::never();
        return ref.watch(wallRepositoryProvider)->watchByCreator(*uid);
    });

const providers::FutureProvider<bool> canCreateWallProvider("canCreateWallProvider", [](Ref& ref) -> QCoro::Task<bool> {
    const std::optional<QString> uid = wallsSignedInUid(ref);
    if (!uid) return askCanCreateWall(nullptr, std::nullopt);
    return askCanCreateWall(ref.watch(wallRepositoryProvider), uid);
});

const providers::FutureProviderFamily<std::optional<QString>, QString> wallChildCoverProvider(
    "wallChildCoverProvider", [](Ref&, const QString& wallId) -> QCoro::Task<std::optional<QString>> {
        if (wallId.isEmpty() || isOutdoorId(wallId) || !firestore::Firestore::isInstalled()) return noWallChildCover();
        return readWallChildCover(wallId);
    });

const providers::Provider<std::shared_ptr<GooglePlacesService>> googlePlacesServiceProvider(
    "googlePlacesServiceProvider", [](Ref& ref) {
        auto service = std::make_shared<GooglePlacesService>(&wallPlacesIdToken);
        ref.onDispose([service] { service->dispose(); });
        return service;
    });

const providers::FutureProviderFamily<std::vector<GooglePlacePhoto>, QString> wallPlacePhotosProvider(
    "wallPlacePhotosProvider", [](Ref& ref, const QString& placeId) -> QCoro::Task<std::vector<GooglePlacePhoto>> {
        const std::shared_ptr<GooglePlacesService> service = ref.watch(googlePlacesServiceProvider);
        if (placeId.trimmed().isEmpty()) return noWallPlacePhotos();
        return fetchWallPlacePhotos(service, placeId, wallPlacePhotosMax);
    });

const providers::FutureProviderFamily<std::vector<GooglePlacePhoto>, WallPlaceQuery> wallResolvedPlacePhotosProvider(
    "wallResolvedPlacePhotosProvider",
    [](Ref& ref, const WallPlaceQuery& query) -> QCoro::Task<std::vector<GooglePlacePhoto>> {
        // Only the user's id: another user builds the photos anew, a profile change does not.
        (void)wallsSignedInUid(ref);
        return resolveWallPlacePhotos(ref.watch(googlePlacesServiceProvider), query);
    });

std::optional<WallPlaceQuery> wallCoverPlaceQuery(const WallEntity& wall)
{
    if (wall.hidden || wall.googlePhotosOff()) return std::nullopt;
    const bool outdoor = isOutdoorId(wall.id);
    if (outdoor && !wall.linkedPlaceId()) return std::nullopt;
    WallPlaceQuery query;
    query.isOutdoor = outdoor;
    query.lat = wall.lat;
    query.lng = wall.lng;
    query.location = wall.location;
    query.maxPhotos = 1;
    query.placeId = wall.placeId;
    query.wallId = wall.id;
    query.wallName = wall.name;
    return query;
}

void clearWallPlaceCache(const QString& wallId)
{
    WallPlaceLookups& lookups = wallPlaceLookups();
    lookups.autoWallPlaceIdCache.remove(wallId);
    lookups.inFlightAutoPlaceLookup.remove(wallId);
}

// Filters in place: a list of thousands of walls is neither copied nor reallocated.
WallList visibleWallsOf(const std::vector<WallList::Record>& walls, bool adminMode, const QString& uid,
                        const ContentShield& shield)
{
    // As withOutdoorTints does it: an area without a tint takes its place in the name order among
    // all the list's areas; only those areas are copied (the areas' own list tinted them already).
    std::vector<std::size_t> outdoor;
    for (std::size_t i = 0; i < walls.size(); ++i) {
        if (isOutdoorId(walls[i]->id)) outdoor.push_back(i);
    }
    std::vector<WallList::Record> tinted = walls;
    if (std::any_of(outdoor.begin(), outdoor.end(), [&walls](std::size_t i) { return !walls[i]->tint.has_value(); })) {
        std::vector<WallEntity> areas;
        areas.reserve(outdoor.size());
        for (std::size_t i : outdoor) areas.push_back(*walls[i]);
        areas = withOutdoorTints(std::move(areas));
        for (std::size_t k = 0; k < outdoor.size(); ++k) {
            if (walls[outdoor[k]]->tint != areas[k].tint) tinted[outdoor[k]] = std::make_shared<const WallEntity>(std::move(areas[k]));
        }
    }
    std::erase_if(tinted, [&](const WallList::Record& wall) {
        return !isVisibleTo(wall->creatorId, wall->hidden, adminMode, uid) || shield.hidesWall(wall->id) ||
               shield.hidesUser(wall->creatorId);
    });
    return WallList::ofRecords(std::move(tinted));
}

std::vector<WallEntity> visibleWallsOf(std::vector<WallEntity> walls, bool adminMode, const QString& uid,
                                       const ContentShield& shield)
{
    walls = withOutdoorTints(std::move(walls));
    std::erase_if(walls, [&](const WallEntity& wall) {
        return !isVisibleTo(wall.creatorId, wall.hidden, adminMode, uid) || shield.hidesWall(wall.id) ||
               shield.hidesUser(wall.creatorId);
    });
    return walls;
}

}  // namespace vrex
