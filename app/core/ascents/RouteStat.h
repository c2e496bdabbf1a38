#pragma once

#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

// One climber's record of one route (userRouteStats/{uid}_{routeId} indoors, outdoorStats/... for
// outdoor problems): the attempts logged before the send, whether and when it was sent, the
// climber's difficulty opinion and copies of the route's and the climber's names taken at the send.
// A flash is a sent record with 0 attempts.
struct RouteStat {
    QString uid;
    QString routeId;
    QString wallId;
    std::int64_t attempts = 0;
    bool sent = false;
    // The climber's own grade: only records the backend writes carry one.
    std::optional<QString> userGrade;
    // "easier", "ok" or "harder"; none when the climber gave none.
    std::optional<QString> difficultyOpinion;
    std::optional<QString> routeName;
    std::optional<QString> originalGrade;
    std::optional<QString> userName;
    std::optional<QString> userPhotoUrl;
    std::optional<QDateTime> sentAt;
    std::optional<QDateTime> lastTryAt;
    // The climber took the route off the home screen's project list.
    bool projectHidden = false;
    // The attempt count is no real count (an imported ascent): attempt totals leave it out.
    bool triesUnknown = false;

    // Reads a document's fields; never fails: a missing field or a wrong type takes its default.
    // Without a `triesUnknown` field, a record the logbook import brought over (`source` is its
    // tag) with attempts counts as unknown.
    static RouteStat fromMap(const firestore::ValueMap& map);
    // The `triesUnknown` of a record with those attempts, as fromMap reads it: for readers that need
    // no more of a record than its count (a route's statistics over thousands of sends).
    static bool triesUnknownOf(const firestore::ValueMap& map, std::int64_t attempts);

    // "<uid>_<routeId>".
    static QString docId(const QString& uid, const QString& routeId);

    bool operator==(const RouteStat&) const = default;
};

// The records with a send time first, the latest first; those without one after them by route name
// (code units, a missing name counting as empty). Equal keys keep no particular order.
std::vector<RouteStat> sortSendsNewestFirst(std::vector<RouteStat> records);

}  // namespace vrex
