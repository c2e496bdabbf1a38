#pragma once

// The sends list of both profiles without widgets: which records show for a query, the flash
// filter and a sort; the grade and attempts line of a record; and what a row shows from the
// record, its live route document and its wall document.
#include "core/ascents/RouteStat.h"
#include "core/profile/RouteListSort.h"
#include "core/routes/RoutePoint.h"
#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

namespace profile {

// The climber's own grade when there is one, else the route's grade copied at the send; none
// when both are blank.
std::optional<QString> sendGrade(const RouteStat& record);

// "I flashed it!" for 0 attempts (even with tries unknown), "Sent · tries unknown" for imported
// counts, else the count in the language's plural.
QString sendAttemptsLabel(const l10n::AppLocalizations& l, const RouteStat& record);
QString attemptsLabel(const l10n::AppLocalizations& l, int attempts);

// What the list shows: the records in the given (newest first) order, searched, filtered, sorted.
struct SentListChoice {
    RouteListSort sort = RouteListSort::newest;
    QString query;
    bool flashOnly = false;
    bool operator==(const SentListChoice&) const = default;
};

// The records of one list with their search texts and grade keys worked out once, so that a
// keystroke over thousands of sends costs a scan and a sort.
class SentListIndex {
public:
    explicit SentListIndex(std::vector<RouteStat> records);

    const std::vector<RouteStat>& records() const { return records_; }
    // The positions in records() of the shown records, in shown order.
    std::vector<int> shown(const SentListChoice& choice) const;
    std::vector<RouteStat> shownRecords(const SentListChoice& choice) const;

    // "<name> <grade> <Font label> <V label>" lower-cased: what a query is looked for in.
    static QString searchTextOf(const RouteStat& record);

private:
    std::vector<RouteStat> records_;
    std::vector<QString> searchTexts_;
    std::vector<std::optional<std::int64_t>> gradeKeys_;
};

// Whether an id may name a document and a page: not blank, and one path segment (no "/", ".",
// "..", reserved "__…__" ids). Records come from the database, which others write too.
bool isSafeSendId(const QString& id);
// A record's route can be opened: both its wall and route ids are safe.
bool isOpenableSend(const QString& wallId, const QString& routeId);

// One row's content.
struct SentRowFacts {
    // The row opens its route: the record names both a wall and a route (isOpenableSend).
    bool openable = false;
    QString name;
    // As stored; "?" when there is none.
    QString grade;
    QString wallName;
    std::optional<QString> photoUrl;
    QList<RoutePoint> points;
    // Non-blank, in stored order (the row orders them for showing).
    QStringList tags;
    QString creatorId;
    bool flash = false;
    std::optional<QDateTime> sentAt;
    bool operator==(const SentRowFacts&) const = default;
};

struct SentRowTexts {
    QString routeFallback;  // "Route"
    QString unknownWall;    // "Unknown wall"
};

// The row from the record alone, then from the route and wall documents when they are known
// (none: missing or not loaded yet). Missing or wrongly typed fields fall back to the record.
SentRowFacts sentRowFacts(const RouteStat& record, const std::optional<firestore::ValueMap>& route,
                          const std::optional<firestore::ValueMap>& wall, const SentRowTexts& texts);

}  // namespace profile
}  // namespace vrex
