// A fresh database with the sign-in tables on the process's private PostgreSQL.
#pragma once

#include "platform/auth/postgres/AuthSchema.h"
#include "platform/auth/postgres/GuardedPgConnection.h"
#include "platform/backend/identity/postgres/PgLocalAccounts.h"
#include "platform/clock/Clock.h"
#include "platform/postgres/PgSchema.h"
#include "tests/support/PrivatePostgres.h"

#include <gtest/gtest.h>

namespace vrex::testing {

// Each test gets a database of its own, created and filled with the schema in SetUp(), while the
// server process behind it is shared between tests.
class AccountsDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg_ = PrivatePostgres::shared();
        // A skip here ends only this SetUp(), leaving connectionString_ empty and db_ null. A
        // derived fixture therefore has to check IsSkipped() before it opens anything.
        VREX_SKIP_WITHOUT_POSTGRES(pg_);
        connectionString_ = pg_->createDatabase();
        db_ = postgres::PgConnection::open(connectionString_);
        postgres::createSchema(*db_, {auth::authSchemaPart(), backend::identitySchemaPart()});
    }

    void TearDown() override
    {
        // The server outlives the test, so one that a test stopped is started again for the next.
        // pg_ may be null when the test was skipped.
        if (pg_ && !pg_->isRunning()) pg_->start();
    }

    // A connection of its own, as another server process has.
    std::shared_ptr<auth::GuardedPgConnection> connection() const
    {
        return std::make_shared<auth::GuardedPgConnection>(connectionString_);
    }

    std::int64_t countOf(const QByteArray& table) { return db_->exec("SELECT count(*) FROM " + table).integer(0, 0); }

    clock::ManualClock clock_{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
    // Built from clock_, so it must stay declared after it: members are built in this order and
    // destroyed in reverse.
    clock::ScopedClock scopedClock_{clock_};
    std::shared_ptr<PrivatePostgres> pg_;
    QString connectionString_;
    std::unique_ptr<postgres::PgConnection> db_;
};

}  // namespace vrex::testing
