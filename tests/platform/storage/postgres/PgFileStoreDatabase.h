// A fresh database on the process's private PostgreSQL with the file store's tables, and stores
// over as many connections to it as a test asks for.
#pragma once

#include "platform/postgres/PgConnection.h"
#include "platform/storage/postgres/PgObjectStore.h"
#include "tests/support/PrivatePostgres.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <memory>

namespace vrex::storage::testing {

class PgFileStoreDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg = vrex::testing::PrivatePostgres::shared();
        VREX_SKIP_WITHOUT_POSTGRES(pg);
        connectionString = pg->createDatabase();
        sql = postgres::PgConnection::open(connectionString);
        postgres::createSchema(*sql, {fileStoreSchemaPart()});
    }

    void TearDown() override
    {
        // A test that stopped the server leaves it running for the next one.
        if (pg && !pg->isRunning()) pg->start();
    }

    std::unique_ptr<PgObjectStore> openStore() const
    {
        return std::make_unique<PgObjectStore>(postgres::PgConnection::open(connectionString));
    }

    std::int64_t countOf(const QByteArray& tableAndCondition) const
    {
        return sql->exec("SELECT count(*) FROM " + tableAndCondition).integer(0, 0);
    }

    std::shared_ptr<vrex::testing::PrivatePostgres> pg;
    QString connectionString;
    // The test's own connection, for looking at the tables.
    std::unique_ptr<postgres::PgConnection> sql;
};

// Bytes that differ from one position to the next, so a part read from the wrong place shows.
inline QByteArray patternBytes(qint64 size, int seed = 0)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) data[i] = static_cast<char>((i * 31 + i / 251 + seed * 7) & 0xFF);
    return data;
}

inline QString md5Of(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toBase64());
}

}  // namespace vrex::storage::testing
