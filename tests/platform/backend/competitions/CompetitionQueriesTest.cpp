// The queries of competitions run on declared indexes and are allowed to any signed-in user.
#include "tests/platform/backend/competitions/CompetitionRulesFixture.h"

#include "platform/firestore/QueryDefinition.h"

namespace vrex::testing {
namespace {

using firestore::FieldPath;
using firestore::Filter;
using firestore::FilterOperator;
using firestore::OrderBy;
using firestore::QueryDefinition;

using CompetitionQueries = CompetitionRulesTest;

// Runs six listings on the embedded server with strict indexes on, so that a query without a
// declared index throws. Each one is checked twice: server().query runs it without naming a user,
// and authorizeList asks whether the rules let the signed-in user bob make it. The data are the
// fixture's c1 and one seeded legacy attempt. Two checks after the loop show that a listing finds
// its document and that strict mode refuses an undeclared one.
TEST_F(CompetitionQueries, everyListingOfCompetitionsAndLegacyAttemptsHasItsIndex)
{
    // Has to come before the queries: without it a missing index would not make them throw, and
    // the loop below would prove nothing.
    server().setStrictIndexes(true);
    seed("competitionAttempts/a1", {{"competitionId", "c1"}, {"boulderId", "b1"}});
    const auto query = [](const char* collection, std::vector<Filter> filters, std::vector<OrderBy> order,
                          std::optional<std::int64_t> limit) {
        QueryDefinition q;
        q.collectionPath = QString::fromLatin1(collection);
        q.filters = std::move(filters);
        q.orderBy = std::move(order);
        q.limit = limit;
        return q;
    };
    const std::vector<std::pair<const char*, QueryDefinition>> queries{
        {"all, newest first", query("competitions", {}, {OrderBy{FieldPath("createdAt"), true}}, std::nullopt)},
        {"scheduled and running",
         query("competitions", {Filter{FieldPath("status"), FilterOperator::In, ValueList{Value("scheduled"), Value("running")}}},
               {}, std::nullopt)},
        {"watched by a person", query("competitions", {Filter{FieldPath("spectatorIds"), FilterOperator::ArrayContains, Value("kim")}}, {}, 30)},
        {"co-organised by a person",
         query("competitions", {Filter{FieldPath("coAuthorIds"), FilterOperator::ArrayContains, Value("cora")}}, {}, 50)},
        {"a competition's legacy attempts, a page",
         query("competitionAttempts", {Filter{FieldPath("competitionId"), FilterOperator::Equal, Value("c1")}}, {}, 400)},
        {"one boulder's legacy attempts",
         query("competitionAttempts",
               {Filter{FieldPath("competitionId"), FilterOperator::Equal, Value("c1")},
                Filter{FieldPath("boulderId"), FilterOperator::Equal, Value("b1")}},
               {}, std::nullopt)},
    };
    for (const auto& [name, q] : queries) {
        EXPECT_NO_THROW(server().query(q)) << name;
        // Caught here so that a refusal is reported with the listing's name and the server's
        // message, and the loop goes on to the next listing.
        try {
            server().authorizeList(q, firestore::embedded::Auth::user(QStringLiteral("bob")));
        } catch (const firestore::FirestoreException& e) {
            ADD_FAILURE() << name << ": " << e.message().toStdString();
        }
    }
    // Position 3 is the co-organised listing, so reordering the table changes what is counted
    // here. It finds c1 alone, whose coAuthorIds holds cora.
    EXPECT_EQ(server().query(queries[3].second).size(), 1u);
    // A listing the app never makes has no index, so the check above is real.
    EXPECT_THROW(server().query(query("competitions", {Filter{FieldPath("location"), FilterOperator::Equal, Value("x")}}, {},
                                      std::nullopt)),
                 firestore::FirestoreException);
}

}  // namespace
}  // namespace vrex::testing
