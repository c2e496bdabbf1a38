// A server's reads on its pool of connections: all that one read request reads (the document and
// what its rules read of others) is one state of the database, even while commits go on, and the
// next request sees those commits.
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/postgres/PgDocumentReadPool.h"
#include "platform/firestore/postgres/PgDocumentStore.h"
#include "platform/firestore/postgres/SharedDocuments.h"
#include "platform/postgres/PgConnection.h"
#include "platform/postgres/PgSchema.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DocumentDatabase.h"

#include <gtest/gtest.h>

using namespace vrex::firestore;
using embedded::AllowUiWaitForSetUp;
using embedded::Auth;
using embedded::EmbeddedBackend;
using embedded::StoreReader;
using embedded::StoredDocument;
using vrex::testing::awaitTask;

namespace {

class PgReadPoolTest : public vrex::testing::DocumentDatabaseTest {
protected:
    void SetUp() override
    {
        DocumentDatabaseTest::SetUp();
        if (IsSkipped()) return;
        backend_ = postgres::openSharedBackend(database_, vrex::backend::rules::RuleTable::allowAll(), {}, 2);
    }

    static Value numberIn(const std::optional<StoredDocument>& document)
    {
        return document && document->data ? document->data->value(QStringLiteral("n")) : Value();
    }

    std::shared_ptr<EmbeddedBackend> backend_;
};

TEST_F(PgReadPoolTest, whatOneReadRequestReadsIsOneStateOfTheDatabase)
{
    const auto commitBoth = [this](int n) {
        backend_->commit({Write::set(QStringLiteral("walls/a"), {{"n", n}}), Write::set(QStringLiteral("walls/b"), {{"n", n}})},
                         Auth::server());
    };
    {
        const AllowUiWaitForSetUp writing;
        commitBoth(1);
    }
    // The first document read, then both changed by a commit answered meanwhile, then the second
    // read and the first again: all as they stood at the first read.
    auto request = [commitBoth](StoreReader& reader) {
        const Value firstA = numberIn(reader.document(QStringLiteral("walls/a")));
        commitBoth(2);
        const Value thenB = numberIn(reader.document(QStringLiteral("walls/b")));
        const Value againA = numberIn(reader.document(QStringLiteral("walls/a")));
        return std::vector<Value>{firstA, thenB, againA};
    };
    EXPECT_EQ(awaitTask(backend_->read(std::move(request))), (std::vector<Value>{Value(1), Value(1), Value(1)}));

    // The next request, on either connection, sees the commit.
    for (int i = 0; i < 4; ++i) {
        auto next = [](StoreReader& reader) {
            return std::vector<Value>{numberIn(reader.document(QStringLiteral("walls/a"))),
                                      numberIn(reader.document(QStringLiteral("walls/b")))};
        };
        EXPECT_EQ(awaitTask(backend_->read(std::move(next))), (std::vector<Value>{Value(2), Value(2)}));
    }
}

TEST_F(PgReadPoolTest, aReadOnTheDatabaseThreadSeesTheCommitsAsTheyCome)
{
    // Without read connections the backend reads where it commits, as a store of one process does.
    backend_ = postgres::openSharedBackend(database_, vrex::backend::rules::RuleTable::allowAll(), {}, 0);
    EXPECT_EQ(backend_->readStores(), nullptr);
    {
        const AllowUiWaitForSetUp writing;
        backend_->commit({Write::set(QStringLiteral("walls/a"), {{"n", 1}})}, Auth::server());
    }
    auto read = [](StoreReader& reader) { return numberIn(reader.document(QStringLiteral("walls/a"))); };
    EXPECT_EQ(awaitTask(backend_->read(std::move(read))), Value(1));
}

}  // namespace
