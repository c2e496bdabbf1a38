// Declared indexes: created when the file opens (or the open fails naming the index), used by
// SQLite for the queries they serve, and in strict mode demanded of every query over a collection
// group or a top-level collection.
#include "platform/backend/rules/AppIndexes.h"
#include "platform/backend/rules/AppRules.h"
#include "platform/firestore/embedded/IndexSelection.h"
#include "platform/firestore/embedded/SqlQuery.h"
#include "tests/platform/firestore/FirestoreFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <sqlite3.h>

using namespace vrex::firestore;
using namespace vrex::firestore::embedded;
using namespace vrex::firestore::testing;
using vrex::backend::rules::IndexDefinition;
using vrex::backend::rules::IndexList;
using vrex::backend::rules::IndexScope;

namespace {

// Builds the index that serves newestRoutesOf: one equality on creatorId, then order by createdAt.
// It gives no sort direction, yet it has to serve a descending query. Other tests copy it and
// change one part, so a change here reaches nearly every test of the fixture.
IndexDefinition creatorsNewestRoutes()
{
    IndexDefinition index;
    index.collectionId = QStringLiteral("routes");
    index.scope = IndexScope::CollectionGroup;
    index.equalities = {FieldPath(QStringLiteral("creatorId"))};
    index.orderBy = {FieldPath(QStringLiteral("createdAt"))};
    return index;
}

// The equality filter has to stay the first and only one, because the array-contains test replaces
// filters.front() to turn this into a query on coAuthorIds. The true on createdAt means
// descending, so the limit of 2 keeps the two newest routes.
QueryDefinition newestRoutesOf(const QString& creator)
{
    QueryDefinition query;
    query.collectionGroup = QStringLiteral("routes");
    query.filters.push_back({FieldPath(QStringLiteral("creatorId")), FilterOperator::Equal, creator});
    query.orderBy.push_back({FieldPath(QStringLiteral("createdAt")), true});
    query.limit = 2;
    return query;
}

// Each test gets a temporary folder of its own, so a file can be closed and opened again with
// other indexes within one test while nothing carries over to the next.
class IndexTest : public ::testing::Test {
protected:
    QString file() const { return dir_.filePath(QStringLiteral("documents.sqlite")); }

    // Opens the same file on every call, so documents and indexes left by an earlier backend are
    // still there. The indexes are created inside open, which throws if one cannot be; strict
    // checking is switched on only afterwards and affects queries.
    std::shared_ptr<EmbeddedBackend> openWith(IndexList indexes)
    {
        auto backend = EmbeddedBackend::open(file(), vrex::backend::rules::RuleTable::allowAll(), std::move(indexes));
        backend->setStrictIndexes(true);
        return backend;
    }

    // Writes 40 routes in one commit, spread by remainders: route i lies under wall i % 4, belongs
    // to creator i % 3 and has co-author (i + 1) % 3. Route 37 is thus walls/w1/routes/r37 by u1
    // with co-author u2, created at 1037. The expected paths and counts in the tests follow from
    // this arithmetic.
    static void fill(EmbeddedBackend& backend)
    {
        std::vector<Write> writes;
        for (int i = 0; i < 40; ++i)
            writes.push_back(Write::set(QStringLiteral("walls/w%1/routes/r%2").arg(i % 4).arg(i),
                                        ValueMap{{"creatorId", QStringLiteral("u%1").arg(i % 3)},
                                                 {"createdAt", Timestamp{1000 + i, 0}},
                                                 {"coAuthorIds", ValueList{QStringLiteral("u%1").arg((i + 1) % 3)}}}));
        backend.commit(writes, Auth::server());
    }

    vrex::testing::TemporaryDir dir_;
    vrex::clock::ManualClock clock_;
    vrex::clock::ScopedClock scopedClock_{clock_};
};

// Runs one query against one file twice, first opened without indexes and then with the index it
// needs. The second open has to build the index over the 40 rows the first backend wrote, as
// nothing is written after it.
TEST_F(IndexTest, aQueryWithoutItsIndexIsRefusedNamingTheIndexAndWithItRunsThroughIt)
{
    {
        // This backend lives only to the end of the block, so the file is released before it is
        // opened again below.
        const auto backend = openWith({});
        fill(*backend);
        try {
            backend->query(newestRoutesOf(QStringLiteral("u1")));
            FAIL() << "the query ran without its index";
        } catch (const FirestoreException& e) {
            EXPECT_EQ(e.code(), ErrorCode::FailedPrecondition);
            // The message has to spell out the collection, the scope and the fields in order, so
            // that whoever meets the error can declare the index from it.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("routes (collection group): creatorId ==, order by createdAt")))
                << e.what();
        }
        // Counting and listing documents go through the same strict check as query, so neither is
        // a way round a missing index.
        EXPECT_THROW(backend->countOf(newestRoutesOf(QStringLiteral("u1"))), FirestoreException);
        EXPECT_THROW(backend->documentsOf(newestRoutesOf(QStringLiteral("u1"))), FirestoreException);
    }
    const auto backend = openWith({creatorsNewestRoutes()});
    QStringList paths;
    for (const StoredDocument& document : backend->query(newestRoutesOf(QStringLiteral("u1")))) paths << document.path;
    // u1 has the routes with i % 3 == 1, the newest being 37 and 34. As 37 % 4 is 1 and 34 % 4 is
    // 2, they come from two walls, which shows the query spans the whole collection group.
    EXPECT_EQ(paths, (QStringList{"walls/w1/routes/r37", "walls/w2/routes/r34"}));
    const QString plan = backend->queryPlan(newestRoutesOf(QStringLiteral("u1"))).join(QLatin1Char('\n'));
    EXPECT_TRUE(plan.contains(QStringLiteral("USING INDEX ") + QString::fromLatin1(sqlIndexName(creatorsNewestRoutes())))) << plan.toStdString();
    // SQLite reports a TEMP B-TREE when it has to sort rows itself. Its absence shows that the
    // index supplies the order as well as the filter, so the limit can stop after two rows.
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
}

// The declared index fits none of these three queries, yet strict mode lets them run: a whole
// group without filters or order, a filter within one wall's own subcollection, and a lookup by
// document id.
TEST_F(IndexTest, queriesThatNeedNoIndexPassTheStrictCheck)
{
    const auto backend = openWith({creatorsNewestRoutes()});
    fill(*backend);
    QueryDefinition wholeGroup;
    wholeGroup.collectionGroup = QStringLiteral("routes");
    QueryDefinition oneWall;
    oneWall.collectionPath = QStringLiteral("walls/w1/routes");
    oneWall.filters.push_back({FieldPath(QStringLiteral("creatorId")), FilterOperator::Equal, "u1"});
    QueryDefinition byId;
    byId.collectionPath = QStringLiteral("walls");
    byId.filters.push_back({FieldPath::documentId(), FilterOperator::Equal, DocumentPathValue{QStringLiteral("walls/w1")}});
    EXPECT_EQ(backend->query(wholeGroup).size(), 40u);
    // Route i is in w1 when i % 4 == 1 and by u1 when i % 3 == 1, so i % 12 == 1, which gives 1,
    // 13, 25 and 37.
    EXPECT_EQ(backend->countOf(oneWall), 4);
    // Empty because fill writes only routes beneath the walls and never a wall document. The point
    // is that the query is accepted.
    EXPECT_TRUE(backend->query(byId).empty());
}

TEST_F(IndexTest, anArrayContainsIndexIsServedByTheElementsTable)
{
    // Keeps the order by createdAt and swaps the equality for an array-contains field, so the
    // newest-first limit still has to be met.
    IndexDefinition coAuthored = creatorsNewestRoutes();
    coAuthored.equalities.clear();
    coAuthored.arrayContains = FieldPath(QStringLiteral("coAuthorIds"));
    const auto backend = openWith({coAuthored});
    fill(*backend);
    QueryDefinition query = newestRoutesOf(QStringLiteral("u2"));
    query.filters.front() = {FieldPath(QStringLiteral("coAuthorIds")), FilterOperator::ArrayContains, "u2"};
    ASSERT_EQ(backend->query(query).size(), 2u);
    // Co-author u2 means (i + 1) % 3 == 2, so i % 3 == 1, and the newest such route is again 37.
    EXPECT_EQ(backend->query(query).front().path, QStringLiteral("walls/w1/routes/r37"));
    const QString plan = backend->queryPlan(query).join(QLatin1Char('\n'));
    EXPECT_TRUE(plan.contains(QStringLiteral("document_elements"))) << plan.toStdString();
}

// All cases share one file, so the one that prepares the file comes last; its leftover table would
// otherwise be there for the others too.
TEST_F(IndexTest, anIndexThatCannotBeCreatedStopsTheOpenNamingIt)
{
    IndexDefinition noCollection = creatorsNewestRoutes();
    noCollection.collectionId.clear();
    IndexDefinition byDocumentId = creatorsNewestRoutes();
    byDocumentId.orderBy = {FieldPath::documentId()};
    const struct {
        const char* name;
        const char* prepare;  // SQL run on the file first
        IndexDefinition index;
        const char* reason;
    } cases[] = {
        {"no collection", nullptr, noCollection, "no collection id"},
        {"document id as a field", nullptr, byDocumentId, "cannot be indexed"},
        {"its name taken in the file", "CREATE TABLE %1 (x)", creatorsNewestRoutes(), "already"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is first opened and closed without indexes, so that it exists with its normal
        // tables before the plain SQLite connection adds the clashing one. That connection is
        // closed again before the open under test.
        if (c.prepare) {
            { EmbeddedBackend::open(file(), vrex::backend::rules::RuleTable::allowAll()); }
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file().toUtf8().constData(), &db), SQLITE_OK);
            const QByteArray sql = QString::fromLatin1(c.prepare).arg(QString::fromLatin1(sqlIndexName(c.index))).toUtf8();
            EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        try {
            openWith({c.index});
            ADD_FAILURE() << "the file opened";
        } catch (const FirestoreException& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_EQ(e.code(), ErrorCode::FailedPrecondition);
            // The index is named by its own description, followed by a colon and the reason, so a
            // failed start tells which of many declarations is at fault.
            EXPECT_TRUE(message.contains(QStringLiteral("Cannot create the index ") + c.index.describe() + QLatin1Char(':'))) << e.what();
            EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << e.what();
        }
    }
}

// The file is opened with two indexes, then with one of them. The second open has to remove the
// undeclared one and leave the other, and both are looked up through a separate connection once
// the backend is closed.
TEST_F(IndexTest, indexesNoLongerDeclaredAreDropped)
{
    IndexDefinition other = creatorsNewestRoutes();
    other.equalities = {FieldPath(QStringLiteral("grade"))};
    { openWith({creatorsNewestRoutes(), other}); }
    { openWith({other}); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().toUtf8().constData(), &db), SQLITE_OK);
    // Looks the name up in SQLite's own schema table, so the answer does not depend on what the
    // backend believes. A row means the name exists.
    const auto exists = [db](const QByteArray& name) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = ?1", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        const bool found = sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_finalize(statement);
        return found;
    };
    EXPECT_FALSE(exists(sqlIndexName(creatorsNewestRoutes())));
    EXPECT_TRUE(exists(sqlIndexName(other)));
    sqlite3_close(db);
}

// Turns each declared index into the query it describes and checks that the selection picks that
// very index and that SQLite's plan uses it. An index that SQLite would pass over, or that another
// declaration already covers, shows up here.
TEST_F(IndexTest, theAppsIndexesAreCreatedAndEachServesTheQueryItDescribes)
{
    const IndexList indexes = vrex::backend::rules::appIndexes();
    const auto backend = EmbeddedBackend::open(file(), vrex::backend::rules::appRules(), indexes);
    for (const IndexDefinition& index : indexes) {
        SCOPED_TRACE(index.describe().toStdString());
        QueryDefinition query;
        (index.scope == IndexScope::CollectionGroup ? query.collectionGroup : query.collectionPath) = index.collectionId;
        // The value "x" is arbitrary: no documents are written, and only the plan is read.
        for (const FieldPath& field : index.equalities) query.filters.push_back({field, FilterOperator::Equal, "x"});
        if (index.arrayContains) query.filters.push_back({*index.arrayContains, FilterOperator::ArrayContains, "x"});
        for (const FieldPath& field : index.orderBy) query.orderBy.push_back({field, true});
        query.limit = 10;
        // Compares addresses, so an equal or similar entry elsewhere in the list does not count.
        // The loop therefore has to walk the list by reference.
        EXPECT_EQ(servingIndex(query, indexes), &index);
        const QString plan = backend->queryPlan(query).join(QLatin1Char('\n'));
        // Array-contains queries are planned through the elements table, so for them the plan is
        // searched for that table and not for an index named after the declaration.
        const QString expected = index.arrayContains ? QStringLiteral("document_elements")
                                                     : QStringLiteral("USING INDEX ") + QString::fromLatin1(sqlIndexName(index));
        EXPECT_TRUE(plan.contains(expected)) << plan.toStdString();
    }
}

}  // namespace
