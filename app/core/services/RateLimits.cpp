/*
 * Keeps the cooldown table and the process-wide map of when each action last ran. remaining()
 * compares that map with the monotonic clock and markPerformed() writes it, while the stamp()
 * overloads only add a server-time field to the caller's own write. Stamping therefore does not
 * start the local cooldown; the caller has to mark the action as well.
 */
#include "core/services/RateLimits.h"

#include "platform/clock/Clock.h"

#include <map>
#include <algorithm>

namespace vrex {

using namespace std::chrono_literals;

namespace {

// Monotonic milliseconds of each action's last performance in this process.
std::map<RateLimitedAction, std::int64_t>& lastLocal()
{
    static std::map<RateLimitedAction, std::int64_t> performed;
    return performed;
}

}  // namespace

// These strings are stored as field names, so changing one detaches the action from stamps already
// written.
QString rateLimitedActionName(RateLimitedAction action)
{
    switch (action) {
    case RateLimitedAction::comment: return QStringLiteral("comment");
    case RateLimitedAction::route: return QStringLiteral("route");
    case RateLimitedAction::wall: return QStringLiteral("wall");
    case RateLimitedAction::report: return QStringLiteral("report");
    case RateLimitedAction::invite: return QStringLiteral("invite");
    case RateLimitedAction::contactClick: return QStringLiteral("contactClick");
    case RateLimitedAction::feedback: return QStringLiteral("feedback");
    }
    return {};
}

QString toString(RateLimitedAction action)
{
    return QStringLiteral("RateLimitedAction.") + rateLimitedActionName(action);
}

std::chrono::milliseconds cooldownOf(RateLimitedAction action)
{
    switch (action) {
    case RateLimitedAction::comment: return 5s;
    case RateLimitedAction::route: return 10s;
    case RateLimitedAction::wall: return 60s;
    case RateLimitedAction::report: return 30s;
    case RateLimitedAction::invite: return 30s;
    case RateLimitedAction::contactClick: return 2s;
    case RateLimitedAction::feedback: return 60s;
    }
    // Only a value outside the enum gets here; with no cooldown, remaining() gives zero for it.
    return 0s;
}

std::chrono::milliseconds RateLimits::remaining(RateLimitedAction action)
{
    const auto found = lastLocal().find(action);
    if (found == lastLocal().end()) return 0ms;
    // The monotonic clock, so moving the wall clock neither shortens nor stretches a cooldown.
    const std::chrono::milliseconds elapsed(clock::Clock::current().monotonicMs() - found->second);
    // A comment made 2 s ago leaves 5000 - 2000 = 3000 ms; after 7 s the difference is -2000 and
    // is raised to zero.
    return std::max(cooldownOf(action) - elapsed, std::chrono::milliseconds(0));
}

void RateLimits::stamp(firestore::WriteBatch& batch, const firestore::Firestore& db, const QString& uid,
                       RateLimitedAction action)
{
    // The merge keeps the other actions' fields: a plain set would replace the document, so
    // stamping a route would erase the comment stamp.
    batch.set(db.doc(QStringLiteral("rateLimits/") + uid),
              firestore::ValueMap{{rateLimitedActionName(action), firestore::FieldValue::serverTimestamp()}},
              firestore::SetOptions::merge());
}

void RateLimits::stamp(firestore::Transaction& transaction, const firestore::Firestore& db, const QString& uid,
                       RateLimitedAction action)
{
    // Same path, field and merge as the batch overload; the two must change together.
    transaction.set(db.doc(QStringLiteral("rateLimits/") + uid),
                    firestore::ValueMap{{rateLimitedActionName(action), firestore::FieldValue::serverTimestamp()}},
                    firestore::SetOptions::merge());
}

void RateLimits::markPerformed(RateLimitedAction action)
{
    lastLocal()[action] = clock::Clock::current().monotonicMs();
}

void RateLimits::forgetAll()
{
    lastLocal().clear();
}

}  // namespace vrex
