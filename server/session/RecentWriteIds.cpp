/*
 * Keeps the outcomes of recent commits by user key and write id, each hash paired with a deque
 * that holds its insertion order. Hash and deque change together: remember adds at the back and
 * evicts from the front, and forget takes an id out of both.
 */
#include "server/session/RecentWriteIds.h"

namespace vrex::server {

std::optional<Completer<void>> RecentWriteIds::find(const QString& uidKey, const QString& writeId) const
{
    const auto user = byUser_.constFind(uidKey);
    if (user == byUser_.constEnd()) return std::nullopt;
    const auto it = user->outcomes.constFind(writeId);
    if (it == user->outcomes.constEnd()) return std::nullopt;
    return *it;
}

void RecentWriteIds::remember(const QString& uidKey, const QString& writeId, const Completer<void>& outcome)
{
    if (!byUser_.contains(uidKey)) {
        userOrder_.push_back(uidKey);
        while (static_cast<int>(userOrder_.size()) > users_) {
            byUser_.remove(userOrder_.front());
            userOrder_.pop_front();
        }
    }
    PerUser& user = byUser_[uidKey];
    // An id remembered again gets the new outcome but keeps its old place in the order.
    if (!user.outcomes.contains(writeId)) user.order.push_back(writeId);
    user.outcomes.insert(writeId, outcome);
    while (static_cast<int>(user.order.size()) > perUser_) {
        user.outcomes.remove(user.order.front());
        user.order.pop_front();
    }
}

void RecentWriteIds::forget(const QString& uidKey, const QString& writeId)
{
    const auto user = byUser_.find(uidKey);
    if (user == byUser_.end()) return;
    user->outcomes.remove(writeId);
    std::erase(user->order, writeId);
}

}  // namespace vrex::server
