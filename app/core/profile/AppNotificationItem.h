#pragma once

#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace vrex {

// One notification of users/{uid}/notifications, as the backend wrote it. Every field is read
// tolerantly: a missing or mistyped field takes its default, so any stored document gives an item.
struct AppNotificationItem {
    QString id;
    QString message;  // the backend's own sentence, "" when missing
    bool read = false;
    std::optional<QDateTime> createdAt;  // only from a database time stamp
    std::optional<QString> wallId;
    std::optional<QString> routeId;
    std::optional<QString> type;
    std::optional<QString> fromName;
    std::optional<QString> routeName;
    std::optional<QString> grade;
    std::optional<QString> wallName;
    std::optional<std::int64_t> attempts;  // any number, truncated toward zero
    std::optional<std::int64_t> count;
    std::optional<QString> excerpt;
    std::optional<QString> place;
    // Trimmed; blank counts as none.
    std::optional<QString> fromUid;
    std::optional<QString> inviteId;
    std::optional<QString> competitionId;
    std::optional<QString> compName;

    static AppNotificationItem fromDoc(const QString& id, const firestore::ValueMap& data);

    // The in-app path the item leads to, or none: its route, else its meetup, else its competition
    // (organiser panel or watch page by type), else a new follower's profile, by the first of these
    // that applies. Every id in the path must be a safe id (platform/notify), else there is no link.
    std::optional<QString> link() const;

    bool operator==(const AppNotificationItem&) const = default;
};

}  // namespace vrex
