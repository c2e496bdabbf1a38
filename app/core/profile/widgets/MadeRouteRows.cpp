/*
 * Builds route cards from route documents and fills in their wall names later, as reads answer. A
 * row starts without a wall name and asks the shared WallNameReads for it, which answers at once
 * from its map or queues the card behind a single read per wall path. An entry in that map is
 * either waiting for its read or holds a name; an entry whose read gave no name is removed.
 * Opening a card publishes the order of the list as it was when the row was built.
 */
#include "core/profile/widgets/MadeRouteRows.h"

#include "core/profile/ThumbnailPoints.h"
#include "core/routes/widgets/cards/RouteCard.h"
#include "core/utils/FsParse.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"

namespace vrex::profile {

namespace {

// A value that is not a list gives an empty result rather than an error.
QStringList madeRouteTexts(const firestore::Value& value)
{
    QStringList texts;
    if (const firestore::ValueList* list = value.toList()) {
        for (const firestore::Value& entry : *list) texts << FsParse::textOf(entry);
    }
    return texts;
}

// The parent document's name as text; none on any failure (the card then shows no wall).
QCoro::Task<std::optional<QString>> readMadeRouteWallName(firestore::DocumentReference wall)
{
    try {
        const firestore::DocumentSnapshot snapshot = co_await wall.get();
        const firestore::Value name = snapshot.get(QStringLiteral("name"));
        if (const QString* text = name.getIf<QString>()) co_return std::optional<QString>(*text);
    } catch (...) {
    }
    co_return std::nullopt;
}

}  // namespace

RouteCardData madeRouteCardData(const firestore::DocumentSnapshot& route, const QString& ownerUid,
                                std::optional<QString> wallName)
{
    const firestore::ValueMap d = route.data();
    RouteCardData data;
    data.wallId = FsParse::string(d.value(QStringLiteral("wallId")));
    data.routeId = route.id();
    data.name = FsParse::string(d.value(QStringLiteral("name")));
    data.grade = FsParse::string(d.value(QStringLiteral("grade")));
    data.creatorId = FsParse::string(d.value(QStringLiteral("creatorId")));
    data.coAuthorIds = FsParse::stringList(d.value(QStringLiteral("coAuthorIds")));
    data.coAuthorNames = FsParse::personNames(d.value(QStringLiteral("coAuthorNames")));
    // One co-author is enough to keep the creator's name, even when the creator is the owner.
    const bool madeAlone = data.creatorId == ownerUid && data.coAuthorIds.isEmpty();
    data.creatorName = madeAlone ? QString() : FsParse::string(d.value(QStringLiteral("creatorName")));
    data.tags = madeRouteTexts(d.value(QStringLiteral("tags")));
    data.noMatching = d.value(QStringLiteral("noMatching")) == firestore::Value(true);
    data.firstPhotoHolds = safeThumbnailPoints(d.value(QStringLiteral("points")));
    const QStringList images = madeRouteTexts(d.value(QStringLiteral("imageUrls")));
    if (!images.isEmpty()) data.imageUrl = images.front();
    data.wallName = std::move(wallName);
    data.hidden = d.value(QStringLiteral("hidden")) == firestore::Value(true);
    data.gradeSetAt = FsParse::dateOrNull(d.value(QStringLiteral("gradeSetAt")));
    return data;
}

std::vector<RouteOrderEntry> madeRouteOrder(const std::vector<firestore::DocumentSnapshot>& routes)
{
    std::vector<RouteOrderEntry> order;
    order.reserve(routes.size());
    for (const firestore::DocumentSnapshot& route : routes)
        order.push_back(RouteOrderEntry{route.id(), FsParse::string(route.get(QStringLiteral("wallId")))});
    return order;
}

WallNameReads::WallNameReads(QObject* parent) : QObject(parent)
{
}

void WallNameReads::nameFor(const firestore::DocumentSnapshot& route, QObject* receiver,
                            std::function<void(const QString&)> onName)
{
    // Two steps up: from the route to its collection, then to the document holding that
    // collection. A route at a/b/c/d gives a/b. A route in a top-level collection has no such
    // document, and onName is then not called.
    const std::optional<firestore::DocumentReference> wall = route.reference().parent().parent();
    if (!wall) return;
    const QString path = wall->path();
    auto [it, added] = entries_.try_emplace(path);
    Entry& entry = it->second;
    // Only a read that found a name sets this flag, so an entry that is not answered has a read
    // under way.
    if (entry.answered) {
        if (entry.name) onName(*entry.name);
        return;
    }
    // Queued before the read starts, so that even an immediate answer finds this receiver in the
    // list.
    entry.waiting.push_back(Waiting{QPointer<QObject>(receiver), std::move(onName)});
    // The entry existed already, so the read under way will serve this receiver too.
    if (!added) return;
    ++readsStarted_;
    runUnawaited(read(path, *wall));
}

// Both parameters are taken by value: the coroutine outlives the call in nameFor, and references
// to that method's locals would dangle after the first suspension.
QCoro::Task<> WallNameReads::read(QString path, firestore::DocumentReference wall)
{
    const std::optional<QString> name = co_await whileAlive(this, readMadeRouteWallName(wall));
    const auto it = entries_.find(path);
    if (it == entries_.end()) co_return;
    // The list is taken out before the entry may be erased and before any callback runs. A
    // callback can therefore call nameFor again without changing the vector being walked.
    std::vector<Waiting> waiting = std::move(it->second.waiting);
    if (name) {
        it->second.answered = true;
        it->second.name = name;
    } else {
        // A failed read and a wall without a text name both arrive here as no name. The receivers
        // waiting now are dropped uncalled, and the next request for this path starts a new read.
        entries_.erase(it);
    }
    if (!name) co_return;
    for (const Waiting& w : waiting) {
        // The pointer turns null when its receiver is destroyed, so a row that has gone is skipped
        // while the others still get the name.
        if (w.receiver) w.onName(*name);
    }
}

QWidget* madeRouteRow(const firestore::DocumentSnapshot& route, const std::vector<firestore::DocumentSnapshot>& shown,
                      const QString& ownerUid, WallNameReads* names)
{
    // The open callback must be passed to the constructor before the card exists. It holds this
    // shared cell instead, which is filled just below and becomes null again if the card is
    // destroyed.
    auto opened = std::make_shared<QPointer<RouteCard>>();
    auto* card = new RouteCard(madeRouteCardData(route, ownerUid), [opened, order = madeRouteOrder(shown)] {
        if (*opened) publishRouteOrder(*opened, order);
    });
    *opened = card;
    if (names) {
        // Capturing the raw card pointer holds because the card is also the receiver: the callback
        // runs either right here or after a check that the card still lives.
        names->nameFor(route, card, [card](const QString& name) {
            RouteCardData data = card->data();
            data.wallName = name;
            card->setData(std::move(data));
        });
    }
    return card;
}

}  // namespace vrex::profile
