#pragma once

// The situation map of a wall being edited: the stored one, a newly picked file, or the stored one
// removed; and what the editor may do with it. Only the wall's author and administrators (the map
// managers) replace or remove a stored map; anyone adds one where none is stored.
#include <QString>

#include <optional>

namespace vrex {

class SituationMapChoice {
public:
    explicit SituationMapChoice(std::optional<QString> storedUrl);

    const std::optional<QString>& pickedFile() const { return picked_; }
    bool removed() const { return removed_; }
    bool isManager() const { return manager_; }
    void setManager(bool manager) { manager_ = manager; }

    // A stored map that is not blank.
    bool hasStored() const;
    // A map is shown: the picked one, or the stored one unless removed.
    bool shown() const;
    // The pick action is offered: to managers, and to anyone while nothing is stored.
    bool mayPick() const;
    // The remove action is offered beside it: for a shown map, to managers or for a picked one.
    bool mayRemove() const;

    void pick(QString file);
    // The remove action: forgets a non-manager's pick (the stored map shows again), else clears.
    void remove();
    // No map at all: the pick forgotten and the stored one marked removed.
    void clear();

private:
    std::optional<QString> stored_;
    std::optional<QString> picked_;
    bool removed_ = false;
    bool manager_ = false;
};

}  // namespace vrex
