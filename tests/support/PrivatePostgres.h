// A PostgreSQL server of the test process's own: a copy of a cluster made once per build, served
// on a Unix socket in a temporary folder, stopped and removed at the end.
#pragma once

#include "tests/support/TemporaryFolders.h"

#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

class QProcess;

namespace vrex::testing {

class PrivatePostgres {
public:
    // The process's one server, started on first use and stopped at exit; nullptr (and the
    // reason in whyNot, when given) where PostgreSQL's programs are missing. Throws
    // std::runtime_error, saying why, when they are there and the server does not start.
    // Call it first from the main thread: the server is a child of the calling thread.
    static std::shared_ptr<PrivatePostgres> shared(QString* whyNot = nullptr);
    // Why shared() answered nullptr (empty when it did not).
    static QString unavailableReason();

    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    // A fresh empty database; answers its libpq connection string.
    QString createDatabase();
    // The connection string of an existing database on this server ("postgres" is always there).
    QString connectionString(const QString& database) const;

    // Fast shutdown, waiting for the server to end: its clients lose their connections.
    void stop();
    // Starts the server again on the same folder and socket; waits until it accepts connections.
    void start();
    bool isRunning() const;
    // The postmaster's process id while it runs, else 0.
    qint64 serverProcessId() const;

    // How long the last start took: copying the cluster (first start only) and the server's start.
    std::chrono::milliseconds startDuration() const { return startDuration_; }
    const QString& socketFolder() const { return socketFolder_; }

private:
    PrivatePostgres() = default;
    static std::shared_ptr<PrivatePostgres> make(QString* whyNot, bool* missing);
    bool prepare(QString* whyNot);
    bool startServer(QString* whyNot);
    // Ends the server for good, at once.
    void discard();
    // At the application's end: ends the shared server while QProcess still works.
    static void releaseShared();

    // In /tmp whatever TMPDIR says: the socket's path must stay short (107 bytes at most). Owned,
    // so that it goes also when the test process is killed.
    OwnedTemporaryFolder folder_{QStringLiteral("/tmp"), QStringLiteral("vrex-pg-")};
    QString binFolder_;
    QString dataFolder_;
    QString socketFolder_;
    std::unique_ptr<QProcess> server_;
    std::chrono::milliseconds startDuration_{0};
    int databases_ = 0;
};

}  // namespace vrex::testing

// In a test (or its SetUp): skips it, saying why, when the private PostgreSQL is unavailable.
#define VREX_SKIP_WITHOUT_POSTGRES(pg)                                                                    \
    do {                                                                                                  \
        if (!(pg))                                                                                        \
            GTEST_SKIP() << "PostgreSQL is unavailable: "                                                 \
                         << ::vrex::testing::PrivatePostgres::unavailableReason().toStdString();          \
    } while (false)
