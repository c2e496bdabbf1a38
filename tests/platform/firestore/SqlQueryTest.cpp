// Queries answered in SQL agree with QueryMatcher, result for result and in order: hand-written
// queries at the edges of the value order, and thousands of random ones, over documents of every
// value type in two collections of one group (and a collection outside it).
#include "platform/firestore/embedded/QueryMatcher.h"
#include "platform/firestore/embedded/SqlQuery.h"
#include "tests/platform/firestore/EdgeValues.h"
#include "tests/platform/firestore/FirestoreFixture.h"

#include <functional>
#include <random>

using namespace vrex::firestore;
using namespace vrex::firestore::embedded;
using namespace vrex::firestore::testing;

namespace {

using Op = FilterOperator;

// The first four end in "items" and form the group; "other" stays outside it. "w1-x" is there for
// the order of paths: compared as plain text, "walls/w1-x/items" comes before "walls/w1/items",
// because "-" sorts before "/", while compared segment by segment "w1" comes first.
const QStringList kSqlAgreementCollections{QStringLiteral("walls/w1/items"), QStringLiteral("walls/w2/items"),
                                           QStringLiteral("items"), QStringLiteral("walls/w1-x/items"),
                                           QStringLiteral("other")};
// Ids on which different ways of sorting disagree: as text "10" comes before "9", and by code
// point "A" comes before "a". The constructor appends a copy number, giving "a0" to "a3".
const QStringList kSqlAgreementIds{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a-b"), QStringLiteral("A"),
                                   QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("\u00e9"),
                                   QStringLiteral("\U0001F600"), QStringLiteral("z")};

// Comparisons with the document id take a reference value; a bare string would be a text value
// instead.
Value referenceTo(const QString& path)
{
    return DocumentPathValue{path};
}

// Keeps the same documents twice: in the backend, which answers with SQL, and in documents_, which
// the matcher reads. The two must stay equal, or a mismatch would say nothing about the query. A
// test that writes more documents has to add them to both.
class SqlQueryTest : public FirestoreTest {
protected:
    // Builds 5 collections x 9 ids x 4 copies = 180 documents and commits them together. This runs
    // before SetUp, so backend_ has to be ready once the base class is constructed.
    SqlQueryTest()
    {
        // A fixed seed, and plain remainders instead of the standard distributions, whose results
        // differ between library implementations, keep the draws repeatable.
        std::mt19937 random(20261218);
        const ValueList values = edgeValues();
        std::vector<Write> writes;
        // Counts across all collections and is never reset, so the edge values keep rotating from
        // one collection to the next.
        int n = 0;
        for (const QString& collection : kSqlAgreementCollections) {
            for (const QString& id : kSqlAgreementIds) {
                for (int copy = 0; copy < 4; ++copy) {
                    const QString path = QStringLiteral("%1/%2%3").arg(collection, id).arg(copy);
                    ValueMap data;
                    // Every edge value appears as v in turn; w, n, tags and m.x at random.
                    const Value& edge = values[static_cast<std::size_t>(n) % values.size()];
                    // Documents 10, 21, 32 and so on get no v, and neither do those whose turn
                    // falls on a value the store refuses. Queries on v therefore meet documents
                    // without the field.
                    if (n % 11 != 10 && storable(edge)) data.insert(QStringLiteral("v"), edge);
                    if (random() % 5 != 0) data.insert(QStringLiteral("w"), pick(random, values));
                    // Just four different numbers over many documents, so sorting by n leaves many
                    // ties for the next order field to settle.
                    if (random() % 8 != 0) data.insert(QStringLiteral("n"), static_cast<int>(random() % 4));
                    // 0 stores any value as tags, often not a list; 1 leaves the field out; 2 to 5
                    // build a list from 0 to 3 draws. Drawn lists are dropped, so the result may
                    // be shorter.
                    const int tagKind = static_cast<int>(random() % 6);
                    if (tagKind == 0) {
                        data.insert(QStringLiteral("tags"), pick(random, values));
                    } else if (tagKind > 1) {
                        ValueList tags;
                        for (int t = 0; t < tagKind - 2; ++t) {
                            Value tag = pick(random, values);
                            if (!tag.is<ValueList>()) tags.push_back(std::move(tag));
                        }
                        data.insert(QStringLiteral("tags"), tags);
                    }
                    // About a third of the documents have no m at all, so the nested path m.x is
                    // missing there.
                    if (random() % 3 != 0) data.insert(QStringLiteral("m"), ValueMap{{"x", pick(random, values)}});
                    documents_.emplace_back(path, data);
                    writes.push_back(Write::set(path, data));
                    ++n;
                }
            }
        }
        backend_->commit(writes, embedded::Auth::server());
    }

    // A value the store takes (no list directly inside a list).
    static bool storable(const Value& value)
    {
        // Looks at direct elements only: a list inside a map inside a list is accepted.
        const ValueList* list = value.toList();
        return !list || std::none_of(list->begin(), list->end(), [](const Value& v) { return v.is<ValueList>(); });
    }

    // Draws again until a value can be stored. The list must hold at least one such value, or the
    // loop would not end.
    static Value pick(std::mt19937& random, const ValueList& values)
    {
        for (;;) {
            Value value = values[random() % values.size()];
            if (storable(value)) return value;
        }
    }

    // The expected answer: paths in the matcher's order. The query is copied because its limit may
    // be raised; without a limit, widenLimitBy has no effect here.
    QStringList matcherAnswer(const QueryDefinition& query, std::int64_t widenLimitBy = 0) const
    {
        QueryDefinition widened = query;
        if (widened.limit) *widened.limit += widenLimitBy;
        std::vector<QueryCandidate> candidates;
        // The candidates point at the maps inside documents_, so the loop must bind by reference
        // and documents_ must not grow before select is done. Candidates are added in the same
        // order as documents_, which lets the returned indices be used on it directly.
        for (const auto& [path, data] : documents_) candidates.push_back({path, &data});
        QStringList paths;
        for (std::size_t index : QueryMatcher(widened).select(candidates)) paths << documents_[index].first;
        return paths;
    }

    // Hands the widening to the backend instead of raising the limit itself, so the backend's own
    // handling of it is under test.
    QStringList sqlAnswer(const QueryDefinition& query, std::int64_t widenLimitBy = 0)
    {
        QStringList paths;
        for (const StoredDocument& document : backend_->query(query, widenLimitBy)) paths << document.path;
        return paths;
    }

    // Compares lists, so a wrong order fails as well as a wrong set. The count is checked against
    // the query as given: with limit 7 and widening 2, up to 9 paths are expected but a count of
    // at most 7.
    void expectAgreement(const QueryDefinition& query, std::int64_t widenLimitBy = 0)
    {
        SCOPED_TRACE(describeQueryForTrace(query));
        const QStringList expected = matcherAnswer(query, widenLimitBy);
        EXPECT_EQ(sqlAnswer(query, widenLimitBy), expected);
        EXPECT_EQ(backend_->countOf(query), matcherAnswer(query).size());
    }

    // Gives a failing random query a readable form, such as "walls/w1/items | order w desc | limit
    // 3". It must cover whatever shapes the result, or a failure could not be rebuilt from its
    // trace.
    static std::string describeQueryForTrace(const QueryDefinition& query)
    {
        QString text = query.isCollectionGroup() ? QStringLiteral("group ") + query.collectionGroup : query.collectionPath;
        // One arg() call with three texts fills the places in a single pass, so a "%1" inside a
        // described value is left as it is.
        for (const Filter& f : query.filters) text += QStringLiteral(" | %1 %2 %3").arg(f.field.toString(), operatorName(f.op), describe(f.value));
        for (const OrderBy& o : query.orderBy) text += QStringLiteral(" | order %1%2").arg(o.field.toString(), o.descending ? QStringLiteral(" desc") : QString());
        if (query.limit) text += QStringLiteral(" | limit%1 %2").arg(query.limitToLast ? QStringLiteral("ToLast") : QString()).arg(*query.limit);
        for (const auto& [name, bound] : {std::pair{"start", query.startAt}, std::pair{"end", query.endAt}}) {
            if (!bound) continue;
            text += QStringLiteral(" | %1%2 %3").arg(QLatin1String(name), bound->inclusive ? QStringLiteral("At") : QStringLiteral("Beyond"), describe(Value(bound->values)));
        }
        return text.toStdString();
    }

    std::vector<std::pair<QString, ValueMap>> documents_;
};

// Spans four of the five collections, 144 of the 180 documents.
QueryDefinition itemsGroup()
{
    QueryDefinition query;
    query.collectionGroup = QStringLiteral("items");
    return query;
}

QueryDefinition itemsCollection(const char* path)
{
    QueryDefinition query;
    query.collectionPath = QString::fromLatin1(path);
    return query;
}

// This and the next helpers take the query by value and return it, so calls nest and no case
// changes another's query.
QueryDefinition filtered(QueryDefinition query, const FieldPath& field, Op op, Value value)
{
    query.filters.push_back({field, op, std::move(value)});
    return query;
}

// Appends, so the innermost call is the first sort key: orderedBy(orderedBy(q, "w"), "n", true)
// sorts by w, then by n descending.
QueryDefinition orderedBy(QueryDefinition query, const FieldPath& field, bool descending = false)
{
    query.orderBy.push_back({field, descending});
    return query;
}

QueryDefinition limitedTo(QueryDefinition query, std::int64_t limit, bool toLast = false)
{
    query.limit = limit;
    query.limitToLast = toLast;
    return query;
}

// An empty optional leaves that side open. A bound's values pair with the order fields by
// position, so the order has to fit them.
QueryDefinition boundedBy(QueryDefinition query, std::optional<Bound> start, std::optional<Bound> end)
{
    query.startAt = std::move(start);
    query.endAt = std::move(end);
    return query;
}

TEST_F(SqlQueryTest, handWrittenQueriesAtTheEdgesAgreeWithTheMatcher)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const FieldPath id = FieldPath::documentId();
    // Every third number is an integer and the rest end in .5: 0, 1.5, 2.5, 3, 4.5 and so on. Of
    // the stored n values 0 to 3, "in" therefore keeps 0 and 3, and "not-in" keeps 1 and 2.
    ValueList manyNumbers;
    for (int i = 0; i < 600; ++i) manyNumbers.push_back(i % 3 == 0 ? Value(i) : Value(i + 0.5));
    // Among the number cases, 2^53 is where doubles stop telling neighbouring integers apart, and
    // 2^63 is one more than the largest signed 64-bit integer, so it cannot be compared by
    // converting it to one.
    const struct {
        const char* name;
        QueryDefinition query;
    } cases[] = {
        {"an integer equals its double", filtered(itemsGroup(), "v", Op::Equal, 1)},
        {"NaN equals NaN", filtered(itemsGroup(), "v", Op::Equal, nan)},
        {"!= null keeps every present non-null", filtered(itemsGroup(), "v", Op::NotEqual, Value())},
        {"!= NaN", filtered(itemsGroup(), "v", Op::NotEqual, nan)},
        {"< 0 among numbers only", filtered(itemsGroup(), "v", Op::LessThan, 0)},
        {"> NaN", filtered(itemsGroup(), "v", Op::GreaterThan, nan)},
        {">= a text", filtered(itemsGroup(), "v", Op::GreaterThanOrEqual, "a")},
        {"<= a time", filtered(itemsGroup(), "v", Op::LessThanOrEqual, Timestamp{100, 5})},
        {"> 2^53 as an integer", filtered(itemsGroup(), "v", Op::GreaterThan, 9'007'199'254'740'992)},
        {"< 2^63 as a double", filtered(itemsGroup(), "v", Op::LessThan, 9.2233720368547758e18)},
        {"in mixed types with null", filtered(itemsGroup(), "v", Op::In, ValueList{1, "a", Value(), -0.0})},
        {"not-in", filtered(itemsGroup(), "v", Op::NotIn, ValueList{1, "a"})},
        {"not-in holding null matches nothing", filtered(itemsGroup(), "v", Op::NotIn, ValueList{Value(), 1})},
        {"array-contains a number by value", filtered(itemsGroup(), "tags", Op::ArrayContains, 1.0)},
        {"array-contains-any", filtered(itemsGroup(), "tags", Op::ArrayContainsAny, ValueList{1, "a", Value()})},
        {"array-contains a list", filtered(itemsGroup(), "tags", Op::ArrayContains, ValueList{1})},
        {"array-contains-any with a map", filtered(itemsGroup(), "tags", Op::ArrayContainsAny, ValueList{ValueMap{{"a", 1}}, true})},
        {"== a list", filtered(itemsGroup(), "v", Op::Equal, ValueList{1.0, 2})},
        {"== a map", filtered(itemsGroup(), "v", Op::Equal, ValueMap{{"a", 1}})},
        {"< a map", filtered(itemsGroup(), "v", Op::LessThan, ValueMap{{"b", 0}})},
        {"!= a list", filtered(itemsGroup(), "v", Op::NotEqual, ValueList{1})},
        {"in holding a list", filtered(itemsGroup(), "v", Op::In, ValueList{ValueList{1}, 2.5})},
        {"not-in holding a map", filtered(itemsGroup(), "v", Op::NotIn, ValueList{ValueMap{}, 1})},
        {"a nested field", filtered(itemsGroup(), "m.x", Op::GreaterThanOrEqual, 0)},
        {"ordered across every type", orderedBy(itemsGroup(), "v")},
        {"ordered descending, limited", limitedTo(orderedBy(itemsGroup(), "v", true), 7)},
        {"limit to last", limitedTo(orderedBy(itemsGroup(), "v"), 4, true)},
        {"limit to last over lists", limitedTo(orderedBy(filtered(itemsGroup(), "v", Op::GreaterThanOrEqual, ValueList{}), "v"), 2, true)},
        {"mixed directions", orderedBy(orderedBy(itemsGroup(), "w"), "n", true)},
        {"mixed directions after a cursor", boundedBy(orderedBy(orderedBy(itemsGroup(), "n"), "w", true), Bound{{1, "a"}, false}, std::nullopt)},
        {"by id descending from a reference", boundedBy(orderedBy(itemsGroup(), id, true), Bound{{referenceTo("walls/w1/items/b0")}, true}, std::nullopt)},
        {"between cursors", boundedBy(orderedBy(itemsGroup(), "n"), Bound{{1}, true}, Bound{{2}, false})},
        {"cursor past every number", boundedBy(orderedBy(itemsGroup(), "v"), Bound{{std::numeric_limits<double>::infinity()}, false}, std::nullopt)},
        {"cursor on a list", boundedBy(orderedBy(itemsGroup(), "v"), Bound{{ValueList{1}}, true}, std::nullopt)},
        {"cursor on two fields", boundedBy(orderedBy(orderedBy(itemsGroup(), "n"), "v"), std::nullopt, Bound{{2, "b"}, true})},
        {"ids after a reference", filtered(itemsGroup(), id, Op::GreaterThan, referenceTo("walls/w1/items/b0"))},
        {"ids in", filtered(itemsGroup(), id, Op::In, ValueList{referenceTo("items/a0"), referenceTo("walls/w1-x/items/z3")})},
        {"ids not-in", filtered(itemsCollection("items"), id, Op::NotIn, ValueList{referenceTo("items/a0")})},
        {"one collection, limit to last", limitedTo(orderedBy(filtered(itemsCollection("walls/w1/items"), "v", Op::GreaterThanOrEqual, 0), "v"), 2, true)},
        {"an inequality orders by its field", limitedTo(filtered(itemsGroup(), "w", Op::NotEqual, 1), 9)},
        {"order by a missing field leaves documents out", orderedBy(itemsCollection("other"), "m.x", true)},
        {"in with more values than SQL takes", filtered(itemsGroup(), "n", Op::In, manyNumbers)},
        {"not-in with more values than SQL takes", filtered(itemsGroup(), "n", Op::NotIn, manyNumbers)},
        {"array-contains-any with more values than SQL takes", filtered(itemsGroup(), "tags", Op::ArrayContainsAny, manyNumbers)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectAgreement(c.query);
        // Again with the limit raised by 2: "limit to last" with 4 must then give the last 6,
        // still in order.
        expectAgreement(c.query, 2);
    }
}

TEST_F(SqlQueryTest, thousandsOfRandomQueriesAgreeWithTheMatcher)
{
    // The fixed seed repeats the same 3000 queries on each run, so a failing round can be reached
    // again.
    std::mt19937 random(7);
    const ValueList values = edgeValues();
    const std::vector<FieldPath> fields{FieldPath("v"), FieldPath("w"), FieldPath("n"), FieldPath("tags"), FieldPath("m.x"),
                                        FieldPath::documentId()};
    // The number runs from 0 to 4 but stored copies stop at 3, so about one path in five names a
    // document that does not exist.
    const auto randomPath = [&]() -> QString {
        return kSqlAgreementCollections[static_cast<qsizetype>(random() % 5)] + QLatin1Char('/') +
               kSqlAgreementIds[static_cast<qsizetype>(random() % kSqlAgreementIds.size())] + QString::number(random() % 5);
    };
    // Picks operands likely to meet stored data: references for the document id and, half the
    // time, 0 to 3 for n. Otherwise any edge value will do, even one that cannot be stored, since
    // operands are only compared.
    const auto operandFor = [&](const FieldPath& field) -> Value {
        if (field.isDocumentId()) return referenceTo(randomPath());
        if (field == FieldPath("n") && random() % 2) return static_cast<int>(random() % 4);
        return values[random() % values.size()];
    };
    int exact = 0;
    int answered = 0;
    const int rounds = 3000;
    for (int round = 0; round < rounds; ++round) {
        QueryDefinition query;
        switch (random() % 3) {
        case 0: query.collectionGroup = QStringLiteral("items"); break;
        case 1: query.collectionPath = QStringLiteral("walls/w1/items"); break;
        default: query.collectionPath = QStringLiteral("items"); break;
        }
        const int filterCount = static_cast<int>(random() % 3);
        for (int f = 0; f < filterCount; ++f) {
            const FieldPath& field = fields[random() % fields.size()];
            // Relies on the ten operators being numbered 0 to 9; an added one would not be drawn
            // until this number grows.
            const auto op = static_cast<Op>(random() % 10);
            Value operand;
            // These three take a list of operands, here one to three values; the others take a
            // single value.
            if (op == Op::In || op == Op::NotIn || op == Op::ArrayContainsAny) {
                ValueList list;
                const int size = 1 + static_cast<int>(random() % 3);
                for (int i = 0; i < size; ++i) list.push_back(operandFor(field));
                operand = list;
            } else {
                operand = operandFor(field);
            }
            query.filters.push_back({field, op, operand});
        }
        const int orderCount = static_cast<int>(random() % 3);
        for (int o = 0; o < orderCount; ++o) {
            const FieldPath& field = fields[random() % fields.size()];
            if (field == FieldPath("tags")) continue;
            // A field is ordered by once at most, so a query may end up with fewer orders than
            // orderCount.
            if (std::any_of(query.orderBy.begin(), query.orderBy.end(), [&](const OrderBy& x) { return x.field == field; })) continue;
            query.orderBy.push_back({field, random() % 2 == 0});
        }
        // Two queries in five get a limit of 1 to 6, and about a third of those count from the
        // end.
        if (random() % 5 < 2) {
            query.limit = 1 + static_cast<int>(random() % 6);
            query.limitToLast = random() % 3 == 0;
        }
        // Must come after the filters and orders are set, because the bounds below take their
        // values from this order, position by position. It must not be empty either, as its size
        // is used as a divisor.
        const std::vector<OrderBy> order = query.fullOrder();
        const auto randomBound = [&]() -> std::optional<Bound> {
            // About three sides in ten get a bound, with values for one or more of the leading
            // order fields. The two are drawn separately, so the start may lie beyond the end.
            if (random() % 10 >= 3) return std::nullopt;
            Bound bound;
            bound.inclusive = random() % 2 == 0;
            const std::size_t count = 1 + random() % order.size();
            for (std::size_t i = 0; i < count; ++i) bound.values.push_back(operandFor(order[i].field));
            return bound;
        };
        query.startAt = randomBound();
        query.endAt = randomBound();
        if (compileQuery(query, nullptr).exact) ++exact;
        if (!matcherAnswer(query).isEmpty()) ++answered;
        expectAgreement(query, static_cast<std::int64_t>(random() % 3));
        // Stops at the first disagreement, so the output shows one query instead of thousands.
        if (HasFailure()) break;
    }
    // Most random queries are answered by SQL alone, not by the matcher over candidates.
    EXPECT_GT(exact, rounds / 2);
    // And most find documents, so the agreement is about results, not empty lists.
    EXPECT_GT(answered, rounds / 3);
}

// The operand holds a quote and SQL words, and neither it nor the group name may show up in the
// statement's text. Requiring exact means the filter, order and limit are all left to SQL. The
// last line then runs the query, which shows that the bound values still reach the comparison.
TEST_F(SqlQueryTest, valuesAreBoundNeverWrittenIntoTheStatement)
{
    const QueryDefinition query = limitedTo(orderedBy(filtered(itemsGroup(), "v", Op::Equal, "x' OR 1=1 --"), "w"), 3);
    const SqlQuery statement = compileQuery(query, nullptr);
    EXPECT_TRUE(statement.exact);
    EXPECT_FALSE(statement.sql.contains("OR 1=1"));
    EXPECT_FALSE(statement.sql.contains("items"));
    expectAgreement(query);
}

}  // namespace
