// The projection SQL compares documents by: value keys that order as compareValues does, the
// projection kept beside each document, rebuilt when it is damaged, and the decoded documents'
// memory budget, and the log of commits copied into the file while it is open.
#include "platform/firestore/embedded/DecodedCache.h"
#include "platform/firestore/embedded/DocumentProjection.h"
#include "platform/firestore/embedded/ProjectionKey.h"
#include "tests/platform/firestore/EdgeValues.h"
#include "tests/platform/firestore/FirestoreFixture.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

#include <cstring>

using namespace vrex::firestore;
using namespace vrex::firestore::embedded;
using namespace vrex::firestore::testing;

namespace {

// Reduces a comparison result to -1, 0 or 1, because memcmp may return a number of any size and
// only its sign means something. For example 7 gives 1 - 0 = 1 and -3 gives 0 - 1 = -1, so results
// from two different comparers can be checked for equality.
int keyOrderSign(int c)
{
    return (c > 0) - (c < 0);
}

// Orders keys by unsigned bytes, and where one key is a prefix of the other the shorter comes
// first. SQLite's binary collation orders the same way, so the test judges keys as SQL would.
int compareKeyBytes(const QByteArray& a, const QByteArray& b)
{
    // Comparing only the shorter length keeps memcmp inside both buffers; the sizes decide
    // afterwards.
    const int c = std::memcmp(a.constData(), b.constData(), static_cast<std::size_t>(std::min(a.size(), b.size())));
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool isListOrMap(const Value& v)
{
    return v.is<ValueList>() || v.is<ValueMap>();
}

// Runs every ordered pair of edge values, each value against itself included, so both directions
// of a comparison and equality are checked.
TEST(ProjectionKeyTest, keysOrderAsCompareValuesExceptBetweenTwoListsOrTwoMaps)
{
    const ValueList values = edgeValues();
    for (const Value& a : values) {
        for (const Value& b : values) {
            const int expected = keyOrderSign(compareValues(a, b));
            const int actual = keyOrderSign(compareKeyBytes(valueKey(a), valueKey(b)));
            // Two lists, or two maps, share one key whatever they hold, so the key alone cannot
            // order them. A list against a map has different types and falls through to the full
            // check below.
            if (isListOrMap(a) && isListOrMap(b) && a.type() == b.type()) {
                EXPECT_EQ(actual, 0) << describe(a).toStdString() << " vs " << describe(b).toStdString();
                continue;
            }
            EXPECT_EQ(actual, expected) << describe(a).toStdString() << " vs " << describe(b).toStdString();
        }
    }
}

TEST(ProjectionKeyTest, keysHoldNoNulByteAndDocumentNamesAreReferenceKeys)
{
    // A NUL inside a key would end it early wherever it is handled as a C string, and two
    // different keys could then look equal.
    for (const Value& value : edgeValues()) EXPECT_FALSE(valueKey(value).contains('\0')) << describe(value).toStdString();
    // A document's name and a reference value to the same path must yield identical bytes, so that
    // either can be compared with the other.
    EXPECT_EQ(documentNameKey(QStringLiteral("walls/w1/items/x")), valueKey(DocumentPathValue{QStringLiteral("walls/w1/items/x")}));
}

TEST(ProjectionKeyTest, projectionNamesAreSafeAndTellDottedPathsFromDotsInNames)
{
    EXPECT_EQ(projectionName(FieldPath(QStringLiteral("stats.sends"))), QStringLiteral("stats.sends"));
    // FieldPath::of takes each segment as it stands, so this is one field whose name contains a
    // dot, while the path above means sends inside stats. If both had the same projection name,
    // one would overwrite the other.
    const QString dotted = projectionName(FieldPath::of({QStringLiteral("stats.sends")}));
    EXPECT_NE(dotted, QStringLiteral("stats.sends"));
    // Quotes, a space and a segment that starts with a digit are what would break a name placed in
    // SQL or in a JSON path. The loop below allows only letters, digits, underscore, dot and
    // tilde.
    const QString quoted = projectionName(FieldPath::of({QStringLiteral("it's \"x\""), QStringLiteral("1a")}));
    for (const QString& name : {dotted, quoted}) {
        for (const QChar c : name) EXPECT_TRUE(c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'~') << name.toStdString();
    }
}

TEST(DocumentProjectionTest, projectsNestedFieldsAndTheScalarElementsOfLists)
{
    const ValueMap data{{"name", "x"},
                        {"stats", ValueMap{{"sends", 3}, {"best", ValueMap{{"grade", "7a"}}}}},
                        {"tags", ValueList{"b", "a", "b", ValueMap{{"k", 1}}, 2}}};
    const DocumentProjection projection = projectDocument(data);
    const QJsonObject fields = QJsonDocument::fromJson(projection.fields).object();
    // A map gets an entry of its own besides those of its members, so stats and stats.best appear
    // next to their leaves. QJsonObject returns its keys sorted, which fixes the order here.
    EXPECT_EQ(fields.keys(), (QStringList{"name", "stats", "stats.best", "stats.best.grade", "stats.sends", "tags"}));
    EXPECT_EQ(fields.value(QStringLiteral("stats.sends")).toString().toUtf8(), valueKey(3));
    // Elements come out in key order, numbers before text, and without duplicates: "b" stands
    // twice in the list and once here. The map {k: 1} inside the list yields no element.
    std::vector<std::pair<QString, QByteArray>> expected{
        {"tags", valueKey(2)}, {"tags", valueKey("a")}, {"tags", valueKey("b")}};
    EXPECT_EQ(projection.elements, expected);
    EXPECT_EQ(projectDocument(ValueMap{}).fields, QByteArray("{}"));
}

TEST(DecodedCacheTest, keepsWithinItsBudgetDroppingTheLeastRecentlyUsed)
{
    const auto document = std::make_shared<const ValueMap>(ValueMap{{"text", QString(500, QLatin1Char('x'))}});
    // The 200 bytes on top of the decoded size leave room for what the cache counts per entry, so
    // a budget of three such units holds three documents but not a fourth.
    const std::int64_t one = decodedSize(*document) + 200;
    DecodedCache cache(3 * one);
    cache.insert(QStringLiteral("c/a"), 1, document);
    cache.insert(QStringLiteral("c/b"), 1, document);
    cache.insert(QStringLiteral("c/c"), 1, document);
    // The lookup itself counts as a use. It moves a behind b and c in the order of dropping, which
    // leaves b as the oldest when d arrives.
    ASSERT_NE(cache.find(QStringLiteral("c/a"), 1), nullptr);  // a is now the most recent
    EXPECT_EQ(cache.find(QStringLiteral("c/a"), 2), nullptr);  // another version is no hit
    cache.insert(QStringLiteral("c/d"), 1, document);
    EXPECT_EQ(cache.find(QStringLiteral("c/b"), 1), nullptr);
    EXPECT_NE(cache.find(QStringLiteral("c/a"), 1), nullptr);
    EXPECT_NE(cache.find(QStringLiteral("c/d"), 1), nullptr);
    EXPECT_LE(cache.usedBytes(), 3 * one);
    cache.remove(QStringLiteral("c/a"));
    // After b was dropped and a removed, c and d are left.
    EXPECT_EQ(cache.size(), 2);
}

// The projection in the file, damaged behind the store's back, is rebuilt when it opens.
class ProjectionRebuildTest : public FirestoreTest {
protected:
    // Writes 30 routes over three walls in one commit. Grade 5 needs i % 7 == 5, so i is 5, 12, 19
    // or 26, and only odd i are slabs. That leaves r5 on w2 (5 % 3) and r19 on w1 (19 % 3).
    ProjectionRebuildTest()
    {
        std::vector<Write> writes;
        for (int i = 0; i < 30; ++i)
            writes.push_back(Write::set(QStringLiteral("walls/w%1/routes/r%2").arg(i % 3).arg(i),
                                        ValueMap{{"grade", i % 7}, {"tags", ValueList{i % 2 ? "slab" : "crimp"}}}));
        backend_->commit(writes, embedded::Auth::server());
    }

    // Asks the backend directly, with one filter on a scalar field and one on a list element, so
    // the answer is right only if both halves of the projection are.
    QStringList gradeFiveSlabs()
    {
        QueryDefinition query;
        query.collectionGroup = QStringLiteral("routes");
        query.filters.push_back({FieldPath(QStringLiteral("grade")), FilterOperator::Equal, 5});
        query.filters.push_back({FieldPath(QStringLiteral("tags")), FilterOperator::ArrayContains, "slab"});
        QStringList paths;
        for (const StoredDocument& document : backend_->query(query)) paths << document.path;
        return paths;
    }

    // Opens a second connection of its own to the file, so the backend must be closed first.
    // sqlite3_exec runs all statements of a string separated by semicolons, which the longer
    // damages rely on.
    void damage(const char* sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(databaseFile().toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
};

TEST_F(ProjectionRebuildTest, aMissingOldOrDamagedProjectionIsRebuiltFromTheValuesWhenTheFileOpens)
{
    const QStringList expected{"walls/w1/routes/r19", "walls/w2/routes/r5"};
    ASSERT_EQ(gradeFiveSlabs(), expected);
    // The first two damage a single row, with text that is no JSON and with an array in place of
    // an object. The last two leave valid JSON everywhere, so only the missing or zero projection
    // entry in meta tells that the rows are stale.
    const char* damages[] = {
        "UPDATE documents SET fields = 'garbage' WHERE path = 'walls/w2/routes/r5'",
        "UPDATE documents SET fields = '[1]', name_key = '' WHERE path = 'walls/w1/routes/r19'",
        "UPDATE documents SET fields = '{}'; DELETE FROM document_elements; DELETE FROM meta WHERE key = 'projection'",
        "UPDATE documents SET fields = '{}'; UPDATE meta SET value = 0 WHERE key = 'projection'",
    };
    for (const char* sql : damages) {
        SCOPED_TRACE(sql);
        // The order matters: the client goes before the backend, and the backend before the file
        // is changed, so it is the next open() that meets the damage.
        main_ = Client{};
        backend_.reset();
        damage(sql);
        open();
        EXPECT_EQ(gradeFiveSlabs(), expected);
    }
}

TEST_F(ProjectionRebuildTest, aCommitThatFailsHalfwayLeavesNeitherValueNorProjection)
{
    // Throws when the probe is handed index 1, so the commit of two writes is already under way
    // when it fails.
    backend_->setCommitProbe([](std::size_t index) {
        if (index == 1) throw FirestoreException(ErrorCode::Internal, QStringLiteral("killed"));
    });
    const std::vector<Write> writes{
        Write::set(QStringLiteral("walls/w9/routes/x1"), ValueMap{{"grade", 5}, {"tags", ValueList{"slab"}}}),
        Write::set(QStringLiteral("walls/w9/routes/x2"), ValueMap{{"grade", 5}, {"tags", ValueList{"slab"}}})};
    EXPECT_THROW(backend_->commit(writes, embedded::Auth::server()), FirestoreException);
    backend_->setCommitProbe({});
    // Both refused routes are grade 5 slabs, so either one left behind would raise the count above
    // the two from the constructor.
    EXPECT_EQ(gradeFiveSlabs().size(), 2);
    // Counting again from a freshly opened file shows that nothing of the failed commit reached
    // the disk either.
    reopen();
    EXPECT_EQ(gradeFiveSlabs().size(), 2);
}

// Commits leave the copy of their log into the file to a thread of its own: the file takes in
// what was committed while the store stays open and keeps committing.
TEST(LogCopyTest, theFileTakesInTheCommittedLogWhileTheStoreIsOpen)
{
    // Declared first and so destroyed last: the backend closes its file before the directory goes.
    vrex::testing::TemporaryDir dir;
    vrex::clock::ManualClock clock;
    const vrex::clock::ScopedClock scopedClock{clock};
    const QString file = dir.filePath(QStringLiteral("documents.sqlite"));
    const auto backend = EmbeddedBackend::open(file, vrex::backend::rules::RuleTable::allowAll());
    // Measured after opening, so that the growth checked below comes from the commits and not from
    // creating the tables.
    const qint64 empty = QFileInfo(file).size();
    // Past the log's wake-up size: 25 MB in commits of 100 KB.
    for (int i = 0; i < 250; ++i)
        backend->commit({Write::set(QStringLiteral("logs/d%1").arg(i), ValueMap{{"text", QString(100'000, QChar(u'a' + i % 26))}})},
                        embedded::Auth::server());
    // The copy runs on another thread, hence the wait instead of a single check. Commits first
    // land in the -wal file, and the main file grows only once they are copied; on failure both
    // sizes are printed.
    EXPECT_TRUE(vrex::testing::runUntil([&] { return QFileInfo(file).size() > empty + 8 * 1024 * 1024; }))
        << QFileInfo(file).size() << " wal " << QFileInfo(file + QStringLiteral("-wal")).size();
    ASSERT_TRUE(backend->document(QStringLiteral("logs/d249")).has_value());
    // Document 7 was filled with u'a' + 7 % 26, which is h, so its text must still be the one
    // written for it.
    EXPECT_EQ(backend->document(QStringLiteral("logs/d7"))->data->find(QStringLiteral("text"))->getIf<QString>()->front(), QChar(u'h'));
}

}  // namespace
