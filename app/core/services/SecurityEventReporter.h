#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace vrex::auth {
class Auth;
}
namespace vrex::functions {
class Functions;
}

namespace vrex {

// Counts consecutive failed sign-ins and reports suspicious series to the backend's function
// "recordSecurityEvent": from the third failure in a row (or at once for a failure the caller
// marks as a strong signal), at most one report per 120 s. Reports are sent without being awaited
// and every failure of theirs is dropped; the user never sees them.
class SecurityEventReporter {
public:
    static constexpr int kSeriesThreshold = 3;
    static constexpr std::chrono::seconds kMinInterval{120};
    static constexpr std::chrono::seconds kTimeout{5};
    static inline const QString kFunctionName = QStringLiteral("recordSecurityEvent");
    static inline const QString kEventType = QStringLiteral("app.login_suspicious");

    // Where the function lives (none: nothing is sent) and who is signed in (none: no token).
    using FunctionsSource = std::function<functions::Functions*()>;
    using AuthSource = std::function<auth::Auth*()>;

    // The process's reporter over the installed functions and sign-in clients; never destroyed.
    static SecurityEventReporter& instance();

    SecurityEventReporter(FunctionsSource functions, AuthSource auth);

    // reason: a short text (the sign-in screen passes the failure's type name); highSignal: the
    // failure signals abuse at once (too many requests, a disabled account).
    void recordLoginFailure(const QString& reason, bool highSignal = false);
    // Resets the count; the time of the last report stays.
    void recordLoginSuccess();

    // POSTs {"type": "app.login_suspicious", "details": details} with "X-Vrex-Client: 1" and the
    // signed-in user's ID token as a bearer token when there is one; waits at most 5 s; never throws.
    QCoro::Task<> sendEvent(QString details) const;

    int consecutiveFailures() const { return consecutive_; }

private:
    FunctionsSource functions_;
    AuthSource auth_;
    int consecutive_ = 0;
    std::optional<std::int64_t> lastReportMs_;  // monotonic
};

}  // namespace vrex
