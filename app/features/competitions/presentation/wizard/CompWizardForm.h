#pragma once

// What the creation wizard holds of a competition and the rules over it, apart from widgets and
// the backend: the written fields in their order with the planned count's and the minutes' clamps,
// what is still missing, linking and unlinking a wall, taking the wall's photo or map, and merging
// a newer stored competition into the fields the organiser is not editing.
#include "core/competitions/CompetitionEntity.h"
#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <vector>

namespace vrex {

struct WallEntity;

namespace compWizardLimits {
inline constexpr int minPlanned = 1;
inline constexpr int maxPlanned = 200;
inline constexpr int defaultMinutes = 30;
inline constexpr int minMinutes = 1;
inline constexpr int maxMinutes = 1440;
inline constexpr int maxCoOrganizers = 5;
}  // namespace compWizardLimits

// The names of the written fields, in the order a save builds them.
const QStringList& compWizardFieldNames();

// The wall a competition links to, as the picker and the wall reader hand it over.
struct CompWizardWall {
    QString id;
    QString name;
    std::optional<QString> mapUrl;
    std::optional<QString> coverUrl;

    static CompWizardWall of(const WallEntity& wall);
};

struct CompWizardForm {
    std::optional<QString> linkedWallId;
    std::optional<QString> wallName;
    std::optional<QString> wallMapUrl;
    std::optional<QString> wallCoverUrl;
    bool mapFromWall = false;
    bool coverFromWall = false;
    std::optional<QString> pickedCoverFile;
    std::optional<QString> pickedMapFile;
    std::optional<QString> coverUrl;
    std::optional<QString> ownMapUrl;
    QString name;
    QString location;
    QString password;
    QString planned;
    QString minutes = QString::number(compWizardLimits::defaultMinutes);
    bool timeLimit = false;
    bool schedule = false;
    std::optional<QDateTime> scheduledStart;
    bool liveRanking = true;

    // The planned number of boulders, trimmed and clamped to 1..200; none when not a whole number.
    std::optional<int> plannedCount() const;
    // The minutes written with the time limit on: trimmed, 30 when not a whole number, 1..1440.
    int minutesValue() const;
    // The map the competition shows: the wall's while it takes the wall's, else its own.
    std::optional<QString> shownMapUrl() const { return mapFromWall ? wallMapUrl : ownMapUrl; }

    // Every written field, in the order of compWizardFieldNames.
    firestore::ValueMap fields() const;
    // Those of the names, in the order given.
    firestore::ValueMap fields(const std::vector<QString>& names) const;

    // What is still missing, given the number of complete boulders.
    std::vector<CompMissing> missing(int completeBoulders) const;

    // Links the wall; answers the names to write.
    QStringList linkWall(const CompWizardWall& wall);
    // Unlinks the wall; answers the names to write.
    QStringList unlinkWall();
    // Takes the linked wall's photo as the cover.
    QStringList useWallCover();
    // Takes the linked wall's map.
    QStringList useWallMap();
    // Takes the linked wall's name and pictures as read (none: the wall does not exist).
    void takeWall(const std::optional<CompWizardWall>& wall);

    // Fills the form from a stored competition (a draft being continued) and its stored password.
    void fillFrom(const CompetitionEntity& stored, const std::optional<QString>& storedPassword);

    // Merges a newer stored competition into every field whose name is not pending; answers
    // whether anything changed and, when the linked wall changed to another one, that wall's id
    // to read.
    struct Merge {
        bool changed = false;
        std::optional<QString> wallToRead;
    };
    Merge applyRemote(const CompetitionEntity& stored, const std::set<QString>& pending, bool uploading);
};

// What the start's date and time pickers are given: days from now minus one day to now plus 365
// days (local), opening on the chosen start or now, and its hour and minute.
struct CompStartChoice {
    QDate first;
    QDate last;
    QDate initialDate;
    int initialMinutes = 0;
};
CompStartChoice compStartChoice(const QDateTime& now, const std::optional<QDateTime>& scheduled);
// The picked day at the picked minutes after midnight, local time, seconds 0.
QDateTime compPickedStart(const QDate& day, int minutes);

}  // namespace vrex
