#pragma once

#include "platform/async/Completer.h"

#include <QHash>
#include <QString>

#include <deque>
#include <optional>

namespace vrex::server {

// The write ids of recent commits, per user, so a commit resent after a lost answer applies once,
// and a resend while the first still runs awaits it. In this process's memory: bounded per user and
// in the number of users, forgotten on restart. A shared store keeps the ids with the commits
// (EmbeddedBackend::commitOnce), which covers restarts and other server processes.
class RecentWriteIds {
public:
    explicit RecentWriteIds(int perUser = 1000, int users = 10'000) : perUser_(perUser), users_(users) {}

    // The outcome of an earlier commit under this id (done, or still running), if remembered.
    std::optional<Completer<void>> find(const QString& uidKey, const QString& writeId) const;
    // Remembers a commit that starts now under the id.
    void remember(const QString& uidKey, const QString& writeId, const Completer<void>& outcome);
    // Forgets an id whose commit failed (it applied nothing, so a resend may try again).
    void forget(const QString& uidKey, const QString& writeId);

private:
    struct PerUser {
        QHash<QString, Completer<void>> outcomes;
        std::deque<QString> order;
    };
    int perUser_;
    int users_;
    QHash<QString, PerUser> byUser_;
    std::deque<QString> userOrder_;
};

}  // namespace vrex::server
