/*
 * Turns failed sign-ins into throttled reports. recordLoginFailure counts the failure, applies the
 * series threshold and the minimum interval, and starts sendEvent without awaiting it. sendEvent
 * fetches both clients and hands them to post, which adds an ID token if it can get one and makes
 * the call.
 */
#include "core/services/SecurityEventReporter.h"

#include "platform/auth/Auth.h"
#include "platform/clock/Clock.h"
#include "platform/functions/Functions.h"

#include <QJsonObject>

namespace vrex {

namespace {

QCoro::Task<> post(functions::Functions* client, auth::Auth* signIn, QString details)
{
    const QUrl endpoint = client->urlOf(SecurityEventReporter::kFunctionName);
    // Without a usable address the report ends here, before a token is requested.
    if (!endpoint.isValid() || endpoint.scheme().isEmpty() || endpoint.host().isEmpty()) co_return;

    QString idToken;
    if (signIn) {
        if (const std::optional<auth::User> user = signIn->currentUser()) {
            try {
                idToken = co_await user->getIdToken();
            } catch (...) {
                idToken.clear();  // the report goes without a user
            }
        }
    }

    functions::CallOptions options;
    options.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                       {QByteArrayLiteral("X-Vrex-Client"), QByteArrayLiteral("1")}};
    if (!idToken.isEmpty()) {
        const QByteArray bearer = "Bearer " + idToken.toUtf8();
        options.headers.append({QByteArrayLiteral("Authorization"), bearer});
    }
    options.timeout = SecurityEventReporter::kTimeout;
    const QJsonObject body{{QStringLiteral("type"), SecurityEventReporter::kEventType},
                           {QStringLiteral("details"), details}};
    co_await client->post(SecurityEventReporter::kFunctionName, body, options);
}

}  // namespace

SecurityEventReporter& SecurityEventReporter::instance()
{
    // The lambdas look the clients up at each send, so the reporter may be created before either
    // is installed.
    static SecurityEventReporter* reporter = new SecurityEventReporter(
        [] { return functions::Functions::hasInstance() ? &functions::Functions::instance() : nullptr; },
        [] { return auth::Auth::hasInstance() ? &auth::Auth::instance() : nullptr; });
    return *reporter;
}

SecurityEventReporter::SecurityEventReporter(FunctionsSource functions, AuthSource auth)
    : functions_(std::move(functions)), auth_(std::move(auth))
{
}

void SecurityEventReporter::recordLoginFailure(const QString& reason, bool highSignal)
{
    // Counted even when no report follows, so the next one carries the whole series: failures 3, 4
    // and 5 within 120 s send only consecutive=3, and a sixth after the interval sends
    // consecutive=6.
    ++consecutive_;
    if (!highSignal && consecutive_ < kSeriesThreshold) return;
    const std::int64_t now = clock::Clock::current().monotonicMs();
    // The interval binds high-signal failures too; they skip only the series threshold.
    if (lastReportMs_ && now - *lastReportMs_ < std::chrono::milliseconds(kMinInterval).count()) return;
    // Set before the outcome is known, so a report that fails to arrive also uses up the interval.
    lastReportMs_ = now;
    sendEvent(QStringLiteral("Auth failure (%1), consecutive=%2").arg(reason).arg(consecutive_));
}

void SecurityEventReporter::recordLoginSuccess()
{
    consecutive_ = 0;
}

QCoro::Task<> SecurityEventReporter::sendEvent(QString details) const
{
    // Taken now: the send runs on by itself and must not reach back into the reporter.
    functions::Functions* client = functions_ ? functions_() : nullptr;
    auth::Auth* signIn = auth_ ? auth_() : nullptr;
    if (!client) co_return;
    try {
        co_await post(client, signIn, std::move(details));
    } catch (...) {
        // A failed or slow report is dropped.
    }
}

}  // namespace vrex
