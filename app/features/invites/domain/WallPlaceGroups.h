#pragma once

// Which walls and outdoor areas the meetup place picker lists for a query, in which group and in
// which order. A walls list is prepared once (each wall's search text and sort name), so that a
// keystroke only compares.
#include "core/walls/WallEntity.h"
#include "core/walls/WallList.h"

#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace vrex {

// Who looks: decides which hidden walls stay.
struct WallPlaceViewer {
    QString uid;  // empty when signed out
    bool adminMode = false;
};

// The two groups of one query, as indexes into the prepared list's walls, each in its shown order.
struct WallPlaceGroups {
    std::vector<int> indoor;
    std::vector<int> outdoor;

    bool isEmpty() const { return indoor.empty() && outdoor.empty(); }
    // The indoor heading stands only above both groups; with indoor walls alone there is none.
    bool showsIndoorHeading() const { return !indoor.empty() && !outdoor.empty(); }
    bool showsOutdoorHeading() const { return !outdoor.empty(); }

    bool operator==(const WallPlaceGroups&) const = default;
};

// The text a wall is found by: normalizeForSearch of its name, a space and its location (empty
// when it has none).
QString wallPlaceSearchText(const WallEntity& wall);

// Whether a is listed before b: a favourite before a wall that is not, else the lower-cased names
// compared by code units (equal names have no order between them).
bool byPinThenName(const WallEntity& a, const WallEntity& b, const QSet<QString>& pinned);

class WallPlaceIndex {
public:
    WallPlaceIndex();
    explicit WallPlaceIndex(std::vector<WallEntity> walls);
    // Shares the list as the walls provider holds it (no copy of the walls).
    explicit WallPlaceIndex(std::shared_ptr<const WallList> walls);

    const WallList& walls() const { return *walls_; }
    const std::shared_ptr<const WallList>& shared() const { return walls_; }
    const WallEntity& wall(int index) const { return (*walls_)[static_cast<std::size_t>(index)]; }
    int size() const { return static_cast<int>(walls_->size()); }

    // The walls the viewer may see whose search text holds the normalised query (not trimmed: one
    // space matches every wall; empty matches all), indoor and outdoor by their ids, each group
    // ordered by byPinThenName.
    WallPlaceGroups groups(const QString& query, const QSet<QString>& pinned, const WallPlaceViewer& viewer) const;

private:
    struct Prepared {
        QString searchText;
        bool outdoor = false;
    };

    std::shared_ptr<const WallList> walls_;
    std::vector<Prepared> prepared_;
    // The walls' indexes by lower-cased name: a keystroke keeps this order and moves the
    // favourites ahead, which is byPinThenName without sorting again.
    std::vector<int> byName_;
};

}  // namespace vrex
