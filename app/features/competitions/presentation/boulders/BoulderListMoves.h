#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

// The ids after moving the one at oldIndex to newIndex, where newIndex counts the positions before
// the removal (0..n: n is below the last); the ids as they are for an index outside the list.
QStringList boulderIdsAfterMove(const QStringList& ids, int oldIndex, int newIndex);

// The newIndex for boulderIdsAfterMove that moves the row at index one place up or down (Ctrl+Up,
// Ctrl+Down); none at the edge of the list.
std::optional<int> boulderStepTarget(int index, int count, bool up);

// Where a new boulder goes: it is stored with `order` n and offered the name number n + 1, where n
// is the number of boulders the list knows (0 while it has never loaded).
struct NewBoulderPlace {
    int order = 0;
    int nameNumber = 1;
    bool operator==(const NewBoulderPlace&) const = default;
};
NewBoulderPlace newBoulderPlace(int knownBoulders);

}  // namespace vrex
