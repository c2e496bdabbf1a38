// The yardstick: the same route documents as JSON text in a plain SQLite table (path, collection,
// collection_id, json) with json_extract expression indexes on the filtered and ordered fields,
// and the benchmarks' queries written by hand. A query answers the rows' paths and JSON texts,
// read out of SQLite, not parsed.
#pragma once

#include "bench/firestore/RouteCorpus.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace vrex::bench {

struct RawRows {
    std::vector<QString> paths;
    std::vector<QByteArray> json;
};

class RawRouteTable {
public:
    // Opens the file (creating it when missing) on a connection of its own.
    explicit RawRouteTable(const QString& file);
    ~RawRouteTable();
    RawRouteTable(const RawRouteTable&) = delete;
    RawRouteTable& operator=(const RawRouteTable&) = delete;

    // Creates the table and its indexes and stores every route of the shape in one transaction.
    void fill(const CorpusShape& shape);

    // Writes the documents (created or replaced) in one transaction.
    void writeBatch(const std::vector<CorpusDocument>& documents);

    std::optional<QByteArray> document(const QString& path);
    // A collection's documents, newest first.
    RawRows newestOfCollection(const QString& collectionPath);
    // One creator's newest routes across all walls.
    RawRows newestByCreator(const QString& creatorId, int limit);
    // The newest routes across all walls.
    RawRows newestRoutes(int limit);

    // SQLite's plans of these queries, one step a line (to see that the indexes serve them).
    QString queryPlans();

private:
    class Statement;
    Statement& statement(const char* sql);
    RawRows rows(Statement& statement);

    sqlite3* db_ = nullptr;
    std::vector<std::unique_ptr<Statement>> statements_;
};

}  // namespace vrex::bench
