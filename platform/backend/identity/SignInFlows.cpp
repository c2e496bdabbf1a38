/*
 * Keeps short-lived sign-in entries in process memory, one hash per kind. Storing or taking an
 * entry first sweeps expired ones out of every kind, while a plain lookup leaves the store
 * untouched. Each kind is held to the limit given when an entry is stored, so a flood of one kind
 * pushes out no entries of another.
 */
#include "platform/backend/identity/SignInFlows.h"

#include "platform/clock/Clock.h"

namespace vrex::backend {

void MemorySignInFlows::dropExpired()
{
    const QDateTime now = clock::Clock::current().now().toUTC();
    for (QHash<QString, Entry>& entries : entries_) {
        entries.removeIf([&](const std::pair<const QString&, Entry&>& e) { return e.second.expiresAt <= now; });
    }
}

QCoro::Task<> MemorySignInFlows::put(Kind kind, QString key, QByteArray payload, QDateTime expiresAt, int limit)
{
    dropExpired();
    QHash<QString, Entry>& entries = entries_[static_cast<int>(kind)];
    // The empty check ends the loop for a limit of zero or less, where min_element would return
    // end() and nothing could be erased.
    while (!entries.isEmpty() && entries.size() >= limit) {
        auto soonest = std::min_element(entries.begin(), entries.end(),
                                        [](const Entry& a, const Entry& b) { return a.expiresAt < b.expiresAt; });
        entries.erase(soonest);
    }
    entries.insert(key, Entry{payload, expiresAt});
    co_return;
}

QCoro::Task<std::optional<QByteArray>> MemorySignInFlows::find(Kind kind, QString key) const
{
    const auto kept = entries_.constFind(static_cast<int>(kind));
    if (kept == entries_.constEnd()) co_return std::nullopt;
    const QHash<QString, Entry>& entries = *kept;
    const auto found = entries.constFind(key);
    // A const lookup cannot sweep, so it tests the time itself, by the rule of dropExpired(): an
    // entry that ends exactly now is gone.
    if (found == entries.constEnd() || found->expiresAt <= clock::Clock::current().now().toUTC()) co_return std::nullopt;
    co_return std::optional<QByteArray>(found->payload);
}

QCoro::Task<std::optional<QByteArray>> MemorySignInFlows::take(Kind kind, QString key)
{
    dropExpired();
    QHash<QString, Entry>& entries = entries_[static_cast<int>(kind)];
    const auto found = entries.find(key);
    if (found == entries.end()) co_return std::nullopt;
    // Copied out before erase(), which invalidates the iterator.
    const QByteArray payload = found->payload;
    entries.erase(found);
    co_return std::optional<QByteArray>(payload);
}

}  // namespace vrex::backend
