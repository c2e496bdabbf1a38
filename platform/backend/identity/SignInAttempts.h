#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace vrex::backend {

// Failed password sign-ins, counted per normalised e-mail address whether or not an account has
// it (so a lock says nothing about who has an account). After `kFailuresBeforeLock` failures in a
// row every further try with the address is refused for `kFirstLock`, a time that doubles with
// each further failure up to `kLongestLock`, until a sign-in succeeds. vrex-server keeps them in
// PostgreSQL (`PgSignInAttempts`), so every server refuses alike; times are the clock's.
class SignInAttempts {
public:
    static constexpr int kFailuresBeforeLock = 5;
    static constexpr std::chrono::seconds kFirstLock{std::chrono::minutes(1)};
    static constexpr std::chrono::seconds kLongestLock{std::chrono::hours(1)};

    // How long `failures` failures in a row lock the address (zero below the threshold).
    static std::chrono::seconds lockFor(int failures);
    // The address as it is counted: trimmed, in lower case.
    static QString keyOf(const QString& email);

    virtual ~SignInAttempts() = default;

    // Until when the address is refused; none when it is not.
    virtual QCoro::Task<std::optional<QDateTime>> lockedUntil(QString key) const = 0;
    virtual QCoro::Task<> failed(QString key) = 0;
    virtual QCoro::Task<> succeeded(QString key) = 0;
};

// The app's, or a test's: one process.
class MemorySignInAttempts final : public SignInAttempts {
public:
    QCoro::Task<std::optional<QDateTime>> lockedUntil(QString key) const override;
    QCoro::Task<> failed(QString key) override;
    QCoro::Task<> succeeded(QString key) override;

private:
    struct Failures {
        int count = 0;
        QDateTime lockedUntil;
    };
    QHash<QString, Failures> failures_;
};

}  // namespace vrex::backend
