#pragma once

#include "platform/firestore/Firestore.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/References.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/embedded/ValueCodec.h"
#include "platform/postgres/PgConnection.h"
#include "tests/server/network/TestCertificates.h"
#include "tests/server/support/ServerProcesses.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PrivatePostgres.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::testing {

// What a stream delivered so far.
template <typename T>
struct E2eRecorder {
    std::vector<T> events;
    std::vector<std::exception_ptr> errors;
    StreamSubscription subscription;

    explicit E2eRecorder(const Stream<T>& stream)
    {
        subscription = stream.listen([this](const T& v) { events.push_back(v); },
                                     [this](std::exception_ptr e) { errors.push_back(e); }, [] {});
    }
    const T& last() const { return events.back(); }
};

// A network client: its engine and the database facade over it.
struct E2eClient {
    std::shared_ptr<firestore::remote::RemoteEngine> engine;
    firestore::Firestore db;
};

// A fresh database on the private PostgreSQL with vrex-server's schema, and servers over it.
class E2eTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg_ = PrivatePostgres::shared();
        VREX_SKIP_WITHOUT_POSTGRES(pg_);
        database_ = pg_->createDatabase();
        ServerProcessesOptions options;
        options.database = database_;
        adjustServers(options);
        servers_ = std::make_unique<ServerProcesses>(std::move(options));
        QString error;
        ASSERT_TRUE(servers_->initDatabase(&error)) << error.toStdString();
    }
    void TearDown() override
    {
        clients_.clear();
        servers_.reset();
        if (systemTls_) QSslConfiguration::setDefaultConfiguration(*systemTls_);
    }
    // Settings of the servers before they are made (TLS, owners).
    virtual void adjustServers(ServerProcessesOptions&) {}
    // In adjustServers: the servers over TLS with the tests' certificates, as a deployment runs
    // them; the network clients trust their authority (as the default configuration) until the end.
    void serveOverTls(ServerProcessesOptions& options)
    {
        const TestCertificates& certificates = TestCertificates::shared();
        ASSERT_TRUE(certificates.ok()) << certificates.failure().toStdString();
        options.certificateFile = certificates.certificateFile();
        options.keyFile = certificates.keyFile();
        options.clientTls = certificates.clientConfiguration();
        systemTls_ = QSslConfiguration::defaultConfiguration();
        QSslConfiguration::setDefaultConfiguration(options.clientTls);
    }

    void startServers(int count)
    {
        QString error;
        ASSERT_TRUE(servers_->start(count, &error)) << error.toStdString();
    }

    SignedInUser signIn(int server, const QString& name)
    {
        QString error;
        const auto user = servers_->signIn(server, name, name + QStringLiteral("@example.com"), &error);
        EXPECT_TRUE(user) << error.toStdString();
        return user.value_or(SignedInUser{});
    }

    E2eClient& client(int server, const std::optional<SignedInUser>& user,
                      firestore::remote::RemoteOptions options = {})
    {
        QString error;
        auto engine = servers_->connect(server, user ? std::optional<QString>(user->idToken) : std::nullopt, &error,
                                        std::move(options));
        EXPECT_TRUE(engine) << error.toStdString();
        clients_.push_back(std::make_unique<E2eClient>(E2eClient{engine, firestore::Firestore(engine)}));
        return *clients_.back();
    }

    // A connection of the test's own, for reading what the database holds.
    postgres::PgConnection& sql()
    {
        if (!sql_) sql_ = postgres::PgConnection::open(database_);
        return *sql_;
    }
    // After the database was stopped and started again.
    void reconnectSql() { sql_.reset(); }
    std::int64_t sqlCount(const QByteArray& statement, const std::vector<postgres::PgParam>& parameters = {})
    {
        return sql().exec(statement, parameters).integer(0, 0);
    }
    // A document as stored, read straight from its table.
    std::optional<firestore::ValueMap> storedDocument(const QString& path)
    {
        const postgres::PgResult row = sql().exec("SELECT data FROM documents WHERE path = $1", {path.toUtf8()});
        if (row.rows() == 0) return std::nullopt;
        return firestore::embedded::decodeDocument(row.bytes(0, 0));
    }
    std::int64_t pendingJobs() { return sqlCount("SELECT count(*) FROM document_jobs"); }
    std::int64_t lastCommitVersion() { return sqlCount("SELECT version FROM document_commits"); }

    std::shared_ptr<PrivatePostgres> pg_;
    QString database_;
    std::unique_ptr<ServerProcesses> servers_;
    std::vector<std::unique_ptr<E2eClient>> clients_;
    std::unique_ptr<postgres::PgConnection> sql_;
    std::optional<QSslConfiguration> systemTls_;
};

}  // namespace vrex::testing
