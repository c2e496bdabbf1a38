#pragma once

#include "platform/firestore/Firestore.h"
#include "platform/firestore/Transaction.h"

#include <QString>

#include <array>
#include <chrono>

namespace vrex {

// Actions that create shared content or reach other users, each with its cooldown. The name is
// also the field of the action's stamp in rateLimits/{uid}.
enum class RateLimitedAction { comment, route, wall, report, invite, contactClick, feedback };

inline constexpr std::array kRateLimitedActions{RateLimitedAction::comment,  RateLimitedAction::route,
                                                RateLimitedAction::wall,     RateLimitedAction::report,
                                                RateLimitedAction::invite,   RateLimitedAction::contactClick,
                                                RateLimitedAction::feedback};

// "comment", "route", … : the field name in rateLimits/{uid}.
QString rateLimitedActionName(RateLimitedAction action);
// "RateLimitedAction.comment", …
QString toString(RateLimitedAction action);
std::chrono::milliseconds cooldownOf(RateLimitedAction action);

// Spaces out the actions above. The client remembers, for this run only, when it last performed
// each action and refuses a new one until the cooldown has passed; every performing write batch
// also stamps the server time into rateLimits/{uid}, so the backend can hold the same spacing.
//
// Calling order: check remaining() where the action is offered (above zero: refuse and ask the
// user to wait); build the action's batch, add stamp(), commit it, then markPerformed().
class RateLimits {
public:
    // Time left before the action may run again; zero when it has not run in this process.
    static std::chrono::milliseconds remaining(RateLimitedAction action);
    // Adds to the caller's batch a merge of {<action name>: server time} into rateLimits/{uid};
    // nothing is written until the caller commits.
    static void stamp(firestore::WriteBatch& batch, const firestore::Firestore& db, const QString& uid,
                      RateLimitedAction action);
    // The same stamp as one of the writes of a transaction.
    static void stamp(firestore::Transaction& transaction, const firestore::Firestore& db, const QString& uid,
                      RateLimitedAction action);
    // Now becomes the action's last performance on this device.
    static void markPerformed(RateLimitedAction action);

    // Forgets every performance (a fresh process); for tests.
    static void forgetAll();
};

}  // namespace vrex
