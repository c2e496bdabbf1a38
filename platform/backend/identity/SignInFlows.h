#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex::backend {

// The identity provider's short-lived state between its page, its forms and its token endpoint:
// pending sign-in requests, issued codes, requests handed to an outside provider and the one-time
// links of invitations and password resets. In memory in the app (`MemorySignInFlows`), in
// PostgreSQL on vrex-server (`PgSignInFlows`), so that one sign-in may cross server processes
// (the page from one, the form to another, the code exchanged at a third). Keys are bearer
// secrets; an entry past its time is gone.
class SignInFlows {
public:
    enum class Kind { request = 1, code = 2, upstreamRequest = 3, invitation = 4, passwordReset = 5 };

    virtual ~SignInFlows() = default;

    // Keeps `payload` under `key` until `expiresAt`; when `limit` entries of the kind are kept,
    // the ones that expire soonest give way.
    virtual QCoro::Task<> put(Kind kind, QString key, QByteArray payload, QDateTime expiresAt, int limit) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> find(Kind kind, QString key) const = 0;
    // Takes the entry out: of callers at once, on any server, one gets it.
    virtual QCoro::Task<std::optional<QByteArray>> take(Kind kind, QString key) = 0;
};

// The app's: one process serves every sign-in.
class MemorySignInFlows final : public SignInFlows {
public:
    QCoro::Task<> put(Kind kind, QString key, QByteArray payload, QDateTime expiresAt, int limit) override;
    QCoro::Task<std::optional<QByteArray>> find(Kind kind, QString key) const override;
    QCoro::Task<std::optional<QByteArray>> take(Kind kind, QString key) override;

private:
    struct Entry {
        QByteArray payload;
        QDateTime expiresAt;
    };
    void dropExpired();

    QHash<int, QHash<QString, Entry>> entries_;  // by kind
};

}  // namespace vrex::backend
