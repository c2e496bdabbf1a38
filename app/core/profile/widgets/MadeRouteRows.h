#pragma once

// The rows of a profile's list of made routes: the route card of a route document, the wall names
// the cards show (one read of each wall document, shared by every row of the list), and the order
// the list publishes when a card opens.
#include "core/routes/RouteOrder.h"
#include "core/routes/widgets/cards/RouteCardData.h"
#include "platform/firestore/Snapshots.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QWidget;

namespace vrex::profile {

// The card of a route document. The creator name is left empty for a route `ownerUid` made alone
// (no co-authors), so the card shows no authors line for it; the all-feet and campus rules are off.
RouteCardData madeRouteCardData(const firestore::DocumentSnapshot& route, const QString& ownerUid,
                                std::optional<QString> wallName = std::nullopt);

// (document id, wallId or "") of every document, in order.
std::vector<RouteOrderEntry> madeRouteOrder(const std::vector<firestore::DocumentSnapshot>& routes);

// The names of the walls (or outdoor areas) that route documents lie under, each read once from the
// parent document while the reads live: the rows built again on every keystroke of a search ask
// again and get the known name at once. A failed read is forgotten, so the next row asking tries
// again; a wall without a text name gives none.
class WallNameReads : public QObject {
    Q_OBJECT
public:
    explicit WallNameReads(QObject* parent = nullptr);

    // Calls onName with the wall's name of the route, at once when known, else when the read
    // answers while `receiver` lives; never when there is no name.
    void nameFor(const firestore::DocumentSnapshot& route, QObject* receiver, std::function<void(const QString&)> onName);

    // The reads started so far.
    int readsStarted() const { return readsStarted_; }

private:
    struct Waiting {
        QPointer<QObject> receiver;
        std::function<void(const QString&)> onName;
    };
    struct Entry {
        bool answered = false;
        std::optional<QString> name;
        std::vector<Waiting> waiting;
    };

    QCoro::Task<> read(QString path, firestore::DocumentReference wall);

    std::map<QString, Entry> entries_;
    int readsStarted_ = 0;
};

// The row of a made route: its card with the wall name once known; opening it publishes the order
// of `shown` first. `names` may be null (no wall names).
QWidget* madeRouteRow(const firestore::DocumentSnapshot& route, const std::vector<firestore::DocumentSnapshot>& shown,
                      const QString& ownerUid, WallNameReads* names);

}  // namespace vrex::profile
