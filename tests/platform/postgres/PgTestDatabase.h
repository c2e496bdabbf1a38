// A fresh database on the process's private PostgreSQL, with one connection to it.
#pragma once

#include "platform/postgres/PgConnection.h"
#include "tests/support/PrivatePostgres.h"

#include <gtest/gtest.h>

namespace vrex::postgres::testing {

class PgTestDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg_ = vrex::testing::PrivatePostgres::shared();
        VREX_SKIP_WITHOUT_POSTGRES(pg_);
        connectionString_ = pg_->createDatabase();
        db_ = PgConnection::open(connectionString_);
    }

    void TearDown() override
    {
        // A test that stopped the server leaves it running for the next one.
        if (pg_ && !pg_->isRunning()) pg_->start();
    }

    std::int64_t countOf(const QByteArray& table)
    {
        return db_->exec("SELECT count(*) FROM " + table).integer(0, 0);
    }

    std::shared_ptr<vrex::testing::PrivatePostgres> pg_;
    QString connectionString_;
    std::unique_ptr<PgConnection> db_;
};

}  // namespace vrex::postgres::testing
