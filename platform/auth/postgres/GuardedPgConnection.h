#pragma once

#include "platform/postgres/PgConnection.h"

#include <QString>

#include <memory>
#include <mutex>

namespace vrex::auth {

// One PostgreSQL connection shared by the threads of a store: one caller at a time, connected on
// first use and again after PostgreSQL went away.
class GuardedPgConnection {
public:
    explicit GuardedPgConnection(QString connectionString) : connectionString_(std::move(connectionString)) {}

    // Runs `work` with the connection. When the connection turns out lost, `work` runs once more
    // on a fresh one (each store's work is a whole transaction that may be repeated). Throws
    // AuthException "network-request-failed" while PostgreSQL cannot be reached; every other
    // failure of `work` passes through as it is.
    template <typename Work>
    auto run(Work&& work) -> decltype(work(std::declval<postgres::PgConnection&>()))
    {
        const std::lock_guard lock(mutex_);
        for (int attempt = 0;; ++attempt) {
            postgres::PgConnection& connection = connected();
            try {
                return work(connection);
            } catch (const postgres::PgError& error) {
                if (!error.isConnectionLost() || attempt > 0) {
                    if (error.isConnectionLost()) throwUnavailable(error);
                    throw;
                }
            }
        }
    }

private:
    postgres::PgConnection& connected();
    [[noreturn]] static void throwUnavailable(const postgres::PgError& error);

    QString connectionString_;
    std::mutex mutex_;
    std::unique_ptr<postgres::PgConnection> connection_;
};

}  // namespace vrex::auth
