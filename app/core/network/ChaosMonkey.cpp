/*
 * Decides the fate of each guarded call: how long it is held back and which database error, if
 * any, it meets. The header's guards draw one attempt per call and act on it. All callers share
 * one random generator and one run of failures, so a failure in one call lengthens the wait of the
 * next, whichever that is.
 */
#include "core/network/ChaosMonkey.h"

#include "platform/firestore/FirestoreException.h"

#include <algorithm>

namespace vrex {

namespace {

// The database's code for an HTTP status, as the hosted service maps them.
firestore::ErrorCode codeForStatus(int status)
{
    using firestore::ErrorCode;
    switch (status) {
    case 400: return ErrorCode::InvalidArgument;
    case 401: return ErrorCode::Unauthenticated;
    case 403: return ErrorCode::PermissionDenied;
    case 404: return ErrorCode::NotFound;
    case 409: return ErrorCode::Aborted;
    case 429: return ErrorCode::ResourceExhausted;
    case 499: return ErrorCode::Cancelled;
    case 500: return ErrorCode::Internal;
    case 501: return ErrorCode::Unimplemented;
    case 504: return ErrorCode::DeadlineExceeded;
    // So 502 and 503 become Unavailable, while 418 becomes Unknown.
    default: return status >= 500 ? ErrorCode::Unavailable : ErrorCode::Unknown;
    }
}

}  // namespace

ChaosMonkey::ChaosMonkey(ChaosMonkeyConfig config, std::uint64_t seed) : config_(std::move(config)), random_(seed) {}

ChaosMonkey& ChaosMonkey::instance()
{
    // Never deleted, so calls still running at process exit find it alive.
    static ChaosMonkey* const monkey = new ChaosMonkey(ChaosMonkeyConfig::fromEnvironment());
    return *monkey;
}

bool ChaosMonkey::probeFails()
{
    if (!config_.enabled) return false;
    // Probes draw from the shared generator but leave the run of failures alone.
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < config_.probeFailureRate;
}

ChaosMonkey::Attempt ChaosMonkey::nextAttempt()
{
    Attempt attempt;
    const std::int64_t latency = std::max<std::int64_t>(0, config_.latency.count());
    std::int64_t delay = std::uniform_int_distribution<std::int64_t>(0, latency)(random_);
    if (failuresInARow_ > 0) {
        const std::int64_t maxBackoffMs = std::max<std::int64_t>(0, config_.maxBackoff.count()) * 1000;
        // The first failure adds 1 s to the next call, the second 2 s, the third 4 s, up to the
        // maximum. Stopping at 30 doublings keeps the shift within 64 bits.
        const int doublings = std::min(failuresInARow_ - 1, 30);
        delay += std::min<std::int64_t>(std::int64_t{1000} << doublings, maxBackoffMs);
    }
    attempt.delay = std::chrono::milliseconds(delay);
    const bool fails = std::uniform_real_distribution<double>(0.0, 1.0)(random_) < config_.packetLoss;
    // A loss of 0 never fails, as the comparison is strict. An empty status list also counts as
    // success, since the index draw below needs at least one element.
    if (!fails || config_.statusCodes.isEmpty()) {
        failuresInARow_ = 0;
        return attempt;
    }
    ++failuresInARow_;
    const int status = config_.statusCodes[static_cast<qsizetype>(
        std::uniform_int_distribution<qsizetype>(0, config_.statusCodes.size() - 1)(random_))];
    attempt.failure = std::make_exception_ptr(
        firestore::FirestoreException(codeForStatus(status), QStringLiteral("Injected fault: HTTP %1").arg(status)));
    return attempt;
}

}  // namespace vrex
