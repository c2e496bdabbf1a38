// The rows of list elements that array-contains reads: kept for the list fields a declared index
// holds, built from the stored documents when an index newly names a field and dropped when none
// does, while every array-contains query answers as the matcher does over the documents, with
// the rows or without them; a file of the format before (rows of every list field) opens as it is.
#include "platform/firestore/embedded/IndexSelection.h"
#include "platform/firestore/embedded/QueryMatcher.h"
#include "platform/firestore/embedded/SqlQuery.h"
#include "tests/platform/firestore/FirestoreFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <sqlite3.h>

using namespace vrex::firestore;
using namespace vrex::firestore::embedded;
using vrex::backend::rules::IndexDefinition;
using vrex::backend::rules::IndexList;
using vrex::backend::rules::IndexScope;

namespace {

// The collection id and the createdAt order are those of the group queries in containsCases, so
// the two change together. A test that needs the index for another collection id overwrites
// collectionId on the result.
IndexDefinition containsIndex(const char* field)
{
    IndexDefinition index;
    index.collectionId = QStringLiteral("routes");
    index.scope = IndexScope::CollectionGroup;
    index.arrayContains = FieldPath(QString::fromLatin1(field));
    index.orderBy = {FieldPath(QStringLiteral("createdAt"))};
    return index;
}

// Lists of every kind beside fields that are no lists at all, so a query that reads the wrong
// rows, or none, answers something else.
std::vector<Write> routes()
{
    // An element matches whole or not at all: "u1" inside {ids: ["u1"]} or {id: "u1"} must not
    // answer a query for "u1". The integer 1 and the double 1.0 stand in different lists, so
    // operands of either kind meet both.
    const ValueList lists[] = {
        ValueList{"u1", "u2"},
        ValueList{"u2"},
        ValueList{1, "u1"},
        ValueList{1.0},
        ValueList{ValueMap{{"ids", ValueList{"u1"}}}, 2},
        ValueList{ValueMap{{"id", "u1"}}, "u3"},
        ValueList{},
        ValueList{Value(), true},
    };
    std::vector<Write> writes;
    // 24 is the least common multiple of the eight lists and the three walls, so each wall meets
    // each list once before fields are left out. createdAt differs for each i, which gives the
    // routes one definite order.
    for (int i = 0; i < 24; ++i) {
        ValueMap data{{"createdAt", Timestamp{1000 + i, 0}}, {"grade", i % 3}};
        const ValueList& list = lists[static_cast<std::size_t>(i) % std::size(lists)];
        if (i % 6 != 5) data.insert(QStringLiteral("coAuthorIds"), list);
        // The shifts by 3 and 5 give one document different lists in its three fields, so reading
        // the wrong field shows. r0 has lists 0, 3 and 5; r3 has the plain text "u1" as tags,
        // which no array-contains may match; r5 has no coAuthorIds.
        data.insert(QStringLiteral("tags"), i % 4 == 3 ? Value("u1") : Value(lists[static_cast<std::size_t>(i + 3) % std::size(lists)]));
        data.insert(QStringLiteral("labels"), lists[static_cast<std::size_t>(i + 5) % std::size(lists)]);
        // Another collection id with the same field names: its rows are its own.
        writes.push_back(Write::set(QStringLiteral("walls/w%1/routes/r%2").arg(i % 3).arg(i), data));
        writes.push_back(Write::set(QStringLiteral("walls/w%1/problems/p%2").arg(i % 3).arg(i), data));
    }
    return writes;
}

struct ContainsCase {
    const char* name;
    QueryDefinition query;
};

std::vector<ContainsCase> containsCases()
{
    // Ordering by createdAt, which no two routes share, lets the answers be compared entry by
    // entry rather than as sets.
    const auto group = [](const char* field, FilterOperator op, Value operand) {
        QueryDefinition query;
        query.collectionGroup = QStringLiteral("routes");
        query.filters.push_back({FieldPath(QString::fromLatin1(field)), op, std::move(operand)});
        query.orderBy.push_back({FieldPath(QStringLiteral("createdAt")), true});
        return query;
    };
    std::vector<ContainsCase> cases;
    for (const char* field : {"coAuthorIds", "tags", "labels"}) {
        cases.push_back({field, group(field, FilterOperator::ArrayContains, "u1")});
        cases.push_back({field, group(field, FilterOperator::ArrayContains, 1)});
        cases.push_back({field, group(field, FilterOperator::ArrayContains, Value())});
        // The operand is itself a list, and no element above equals ["u1"]. A lookup that unpacked
        // the operand would wrongly return the documents holding "u1".
        cases.push_back({field, group(field, FilterOperator::ArrayContains, ValueList{"u1"})});
        cases.push_back({field, group(field, FilterOperator::ArrayContainsAny, ValueList{"u2", 1.0})});
        // Both operands are elements of the same list, so one document can be found through two
        // rows. It must still be returned and counted once.
        cases.push_back({field, group(field, FilterOperator::ArrayContainsAny, ValueList{ValueMap{{"id", "u1"}}, "u3"})});
        QueryDefinition limited = group(field, FilterOperator::ArrayContains, "u1");
        // Each field has more than two matching routes, so the limit does cut: tags holds "u1" in
        // a list in r5, r13 and r21.
        limited.limit = 2;
        cases.push_back({field, limited});
        QueryDefinition oneWall = group(field, FilterOperator::ArrayContains, "u2");
        oneWall.collectionGroup.clear();
        // One collection instead of the group, with a second filter that element rows alone cannot
        // decide. Wall and grade are both i % 3, so the seeded routes of w1 all have grade 1.
        oneWall.collectionPath = QStringLiteral("walls/w1/routes");
        oneWall.filters.push_back({FieldPath(QStringLiteral("grade")), FilterOperator::Equal, 1});
        cases.push_back({field, oneWall});
    }
    return cases;
}

// Nothing is opened during set-up: each test opens the backend with the indexes it needs, and
// opening again in the same test finds the documents already written, because file() stays the
// same.
class ElementRowsTest : public ::testing::Test {
protected:
    QString file() const { return dir_.filePath(QStringLiteral("documents.sqlite")); }

    std::shared_ptr<EmbeddedBackend> openWith(IndexList indexes)
    {
        auto backend = EmbeddedBackend::open(file(), vrex::backend::rules::RuleTable::allowAll(), std::move(indexes));
        // This comes before any query, as the cases also ask about fields for which no index is
        // declared.
        backend->setStrictIndexes(false);
        return backend;
    }

    // What the matcher selects among every document of the query's scope.
    static QStringList expected(EmbeddedBackend& backend, const QueryDefinition& query)
    {
        const std::vector<StoredDocument> all = backend.documentsOf(query);
        std::vector<QueryCandidate> candidates;
        // Candidates point into the data that all holds, so all has to outlive the selection. Both
        // are in the same order, which is why the selected indexes can be used on all directly.
        for (const StoredDocument& document : all) candidates.push_back({document.path, document.data.get()});
        QStringList paths;
        for (std::size_t index : QueryMatcher(query).select(candidates)) paths << all[index].path;
        return paths;
    }

    // The answers must agree in content and in order. The wanted list is worked out from the
    // current documents, so this can be called again after further writes.
    static void expectAnswersAsTheMatcher(EmbeddedBackend& backend)
    {
        for (const ContainsCase& c : containsCases()) {
            SCOPED_TRACE(describeQuery(c.query).toStdString());
            QStringList paths;
            for (const StoredDocument& document : backend.query(c.query)) paths << document.path;
            const QStringList wanted = expected(backend, c.query);
            EXPECT_EQ(paths, wanted);
            // The count is asked for separately and must respect the limit too: a limited case
            // with three matches counts 2.
            EXPECT_EQ(backend.countOf(c.query), wanted.size());
        }
    }

    // The element rows in the file, by field ("routes/coAuthorIds").
    QStringList fieldsWithRows()
    {
        QStringList fields;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(file().toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        // Sorting by the joined text makes the result independent of the order of the indexes, so
        // expected lists must be written alphabetically.
        sqlite3_prepare_v2(db, "SELECT DISTINCT collection_id || '/' || field FROM document_elements ORDER BY 1", -1, &statement,
                           nullptr);
        // SQLite's text pointer is good only until the next step, so it is turned into a QString
        // at once.
        while (sqlite3_step(statement) == SQLITE_ROW)
            fields << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        // The statement goes before the connection, since sqlite3_close refuses to close while a
        // statement is unfinalized.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return fields;
    }

    // Changes the file behind the backend's back, so call it while no backend has the file open. A
    // failed open leaves this function but not the calling test.
    void execute(const char* sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        // The message is allocated by SQLite and must be freed by it; when there was no error the
        // pointer is null, which sqlite3_free accepts.
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // Members are destroyed in reverse order, so the clock override ends before the clock it
    // refers to, and the folder goes last.
    vrex::testing::TemporaryDir dir_;
    vrex::clock::ManualClock clock_;
    vrex::clock::ScopedClock scopedClock_{clock_};
};

TEST_F(ElementRowsTest, arrayContainsAnswersAsTheMatcherOnFieldsWithAndWithoutAnIndex)
{
    // The steps run in order on one file, and each depends on what the one before left: "tags
    // instead" has to drop the coAuthorIds rows and build those of tags.
    const struct {
        const char* name;
        IndexList indexes;
        QStringList rows;
    } steps[] = {
        {"no index", {}, {}},
        {"coAuthorIds newly declared", {containsIndex("coAuthorIds")}, {"routes/coAuthorIds"}},
        {"tags instead", {containsIndex("tags")}, {"routes/tags"}},
        {"both", {containsIndex("tags"), containsIndex("coAuthorIds")}, {"routes/coAuthorIds", "routes/tags"}},
    };
    bool filled = false;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The backend lives for one pass of the loop, so the file is closed before the next step
        // opens it with other indexes.
        const auto backend = openWith(step.indexes);
        // Documents are written in the first step alone, while no index exists. Rows seen in later
        // steps can therefore only come from the stored documents, not from a commit.
        if (!std::exchange(filled, true)) backend->commit(routes(), Auth::server());
        expectAnswersAsTheMatcher(*backend);
        EXPECT_EQ(fieldsWithRows(), step.rows);
    }
}

TEST_F(ElementRowsTest, writesKeepTheRowsOfIndexedFieldsAndOnlyThose)
{
    const auto backend = openWith({containsIndex("coAuthorIds")});
    backend->commit(routes(), Auth::server());
    // Replaced, emptied, removed and moved between list and no list.
    std::vector<Write> changes{
        Write::set(QStringLiteral("walls/w0/routes/r0"), ValueMap{{"createdAt", Timestamp{5000, 0}}, {"coAuthorIds", ValueList{"u9"}}}),
        Write::set(QStringLiteral("walls/w1/routes/r1"), ValueMap{{"createdAt", Timestamp{5001, 0}}, {"coAuthorIds", ValueList{}}}),
        Write::remove(QStringLiteral("walls/w2/routes/r2")),
        Write::set(QStringLiteral("walls/w0/routes/r3"), ValueMap{{"createdAt", Timestamp{5002, 0}}, {"coAuthorIds", "u1"}}),
        Write::set(QStringLiteral("walls/w0/routes/r5"), ValueMap{{"createdAt", Timestamp{5003, 0}}, {"coAuthorIds", ValueList{"u1"}}}),
    };
    // r0 goes from ["u1", "u2"] to ["u9"], r1 from ["u2"] to an empty list and r3 from [1.0] to
    // plain text. Rows left over from the old values could still lead a query for "u2" to r1.
    backend->commit(changes, Auth::server());
    expectAnswersAsTheMatcher(*backend);
    // The documents also hold lists in tags and labels, and the problems have the same fields, but
    // no index names those.
    EXPECT_EQ(fieldsWithRows(), QStringList{"routes/coAuthorIds"});
    QueryDefinition u9;
    u9.collectionGroup = QStringLiteral("routes");
    u9.filters.push_back({FieldPath(QStringLiteral("coAuthorIds")), FilterOperator::ArrayContains, "u9"});
    ASSERT_EQ(backend->query(u9).size(), 1u);
    // The right answer alone could come from a scan, so the plan has to show that the element rows
    // were read.
    EXPECT_TRUE(backend->queryPlan(u9).join(QLatin1Char('\n')).contains(QStringLiteral("document_elements")));
}

// The file as the format before this one left it: element rows of every list field, no list of
// the fields that have them, projection version 1.
TEST_F(ElementRowsTest, aFileWithTheRowsOfEveryListFieldOpensAndAnswersTheSame)
{
    {
        // Three fields in two collection ids make six indexes, which is how today's code is
        // brought to write the rows of every list field.
        IndexList every;
        for (const char* field : {"coAuthorIds", "tags", "labels"}) {
            every.push_back(containsIndex(field));
            every.push_back(containsIndex(field));
            every.back().collectionId = QStringLiteral("problems");
        }
        // The enclosing block closes this backend before the tables are changed by hand.
        const auto backend = openWith(every);
        backend->commit(routes(), Auth::server());
    }
    execute("DROP TABLE element_fields; UPDATE meta SET value = 1 WHERE key = 'projection'");
    const QStringList before = fieldsWithRows();
    // Confirms the starting point, or the later check that rows were dropped would prove nothing.
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    ASSERT_EQ(before, (QStringList{"problems/coAuthorIds", "problems/labels", "problems/tags", "routes/coAuthorIds", "routes/labels",
                                   "routes/tags"}));

    const auto backend = openWith({containsIndex("tags")});
    expectAnswersAsTheMatcher(*backend);
    // Five of the six fields lose their rows on opening, although the table that listed the fields
    // was gone.
    EXPECT_EQ(fieldsWithRows(), QStringList{"routes/tags"});
    QueryDefinition slabs;
    slabs.collectionGroup = QStringLiteral("routes");
    slabs.filters.push_back({FieldPath(QStringLiteral("tags")), FilterOperator::ArrayContains, "u1"});
    EXPECT_TRUE(backend->queryPlan(slabs).join(QLatin1Char('\n')).contains(QStringLiteral("document_elements")));
}

}  // namespace
