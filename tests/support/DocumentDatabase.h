// A fresh database on the private PostgreSQL with the documents' schema, for the tests of servers
// over it; the private PostgreSQL is started again after a test that stopped it.
#pragma once

#include "platform/firestore/postgres/PgDocumentStore.h"
#include "platform/postgres/PgConnection.h"
#include "platform/postgres/PgSchema.h"
#include "tests/support/PrivatePostgres.h"

#include <gtest/gtest.h>

#include <memory>

namespace vrex::testing {

class DocumentDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg_ = PrivatePostgres::shared();
        VREX_SKIP_WITHOUT_POSTGRES(pg_);
        database_ = pg_->createDatabase();
        auto admin = vrex::postgres::PgConnection::open(database_);
        vrex::postgres::createSchema(*admin, {firestore::postgres::documentSchema()});
    }
    void TearDown() override
    {
        if (pg_ && !pg_->isRunning()) pg_->start();
    }

    std::shared_ptr<PrivatePostgres> pg_;
    QString database_;
};

}  // namespace vrex::testing
