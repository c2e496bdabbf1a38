#pragma once

#include "platform/async/Stream.h"
#include "platform/firestore/FieldPath.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Value.h"
#include "platform/firestore/Write.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace vrex::firestore {

class FirestoreEngine;
class DocumentSnapshot;
class QuerySnapshot;
class AggregateQuerySnapshot;
class CollectionReference;
class AggregateQuery;

// Where a read looks: the server when reachable and the local cache otherwise (the default), the
// server only (fails "unavailable" offline), or the local cache only.
enum class Source { ServerAndCache, Server, Cache };

struct GetOptions {
    Source source = Source::ServerAndCache;
};

// A document by its path. Cheap to copy; every operation goes through the database it came from.
class DocumentReference {
public:
    DocumentReference() = default;
    // The path is checked ("invalid-argument" for a collection path or a malformed one).
    DocumentReference(std::shared_ptr<FirestoreEngine> engine, const QString& path);
    // For engines: a path already known to be a normalized document path.
    static DocumentReference fromNormalizedPath(std::shared_ptr<FirestoreEngine> engine, QString path);

    QString id() const;
    const QString& path() const { return path_; }
    CollectionReference parent() const;
    // A sub-collection (or a deeper collection path) under this document.
    CollectionReference collection(const QString& path) const;
    // The value that stores a reference to this document in a field.
    DocumentPathValue toValue() const { return DocumentPathValue{path_}; }

    QCoro::Task<DocumentSnapshot> get(GetOptions options = {}) const;
    // Replaces the document, or merges into it with SetOptions::merge() / mergeFields().
    QCoro::Task<void> set(const ValueMap& data, SetOptions options = {}) const;
    // Changes the given fields of an existing document ("not-found" when it does not exist);
    // keys are dotted field paths ("stats.sends").
    QCoro::Task<void> update(const ValueMap& fields) const;
    QCoro::Task<void> update(std::vector<std::pair<FieldPath, Value>> fields) const;
    // Deletes the document (spelled remove because delete is a C++ keyword); deleting a missing
    // document succeeds.
    QCoro::Task<void> remove() const;
    // The current document, then one snapshot per change; with includeMetadataChanges also when
    // only hasPendingWrites or isFromCache change.
    Stream<DocumentSnapshot> snapshots(bool includeMetadataChanges = false) const;

    const std::shared_ptr<FirestoreEngine>& engine() const { return engine_; }
    bool isValid() const { return engine_ != nullptr; }

    friend bool operator==(const DocumentReference& a, const DocumentReference& b)
    {
        return a.engine_ == b.engine_ && a.path_ == b.path_;
    }

private:
    std::shared_ptr<FirestoreEngine> engine_;
    QString path_;
};

// A query over one collection or over every collection with one id (a collection group).
// Builders return a new query; a malformed query throws FirestoreException "invalid-argument".
class Query {
public:
    Query() = default;
    Query(std::shared_ptr<FirestoreEngine> engine, QueryDefinition definition);

    Query where(const FieldPath& field, FilterOperator op, const Value& value) const;
    Query orderBy(const FieldPath& field, bool descending = false) const;
    Query limit(std::int64_t count) const;
    // The last documents of the ordering (needs an orderBy), still delivered in query order.
    Query limitToLast(std::int64_t count) const;
    // Cursors, from values for the orderBy fields in order, or from a document snapshot.
    Query startAt(ValueList values) const;
    Query startAt(const DocumentSnapshot& snapshot) const;
    Query startAfter(ValueList values) const;
    Query startAfter(const DocumentSnapshot& snapshot) const;
    Query endAt(ValueList values) const;
    Query endAt(const DocumentSnapshot& snapshot) const;
    Query endBefore(ValueList values) const;
    Query endBefore(const DocumentSnapshot& snapshot) const;

    // The number of matching documents, counted by the server ("unavailable" offline).
    AggregateQuery count() const;
    QCoro::Task<QuerySnapshot> get(GetOptions options = {}) const;
    Stream<QuerySnapshot> snapshots(bool includeMetadataChanges = false) const;

    const QueryDefinition& definition() const { return definition_; }
    const std::shared_ptr<FirestoreEngine>& engine() const { return engine_; }

protected:
    Query withStart(Bound bound) const;
    Query withEnd(Bound bound) const;
    Bound boundFromValues(ValueList values, bool inclusive, const char* name) const;
    Bound boundFromSnapshot(const DocumentSnapshot& snapshot, bool inclusive, const char* name) const;
    Value documentIdValue(const Value& value) const;

    std::shared_ptr<FirestoreEngine> engine_;
    QueryDefinition definition_;
};

class CollectionReference : public Query {
public:
    CollectionReference() = default;
    CollectionReference(std::shared_ptr<FirestoreEngine> engine, const QString& path);

    QString id() const;
    const QString& path() const { return definition_.collectionPath; }
    // The document holding this sub-collection; none for a top-level collection.
    std::optional<DocumentReference> parent() const;
    // A new document with a random 20-character id.
    DocumentReference doc() const;
    DocumentReference doc(const QString& path) const;
    // Writes a new document with a random id and answers its reference.
    QCoro::Task<DocumentReference> add(const ValueMap& data) const;
};

class AggregateQuery {
public:
    explicit AggregateQuery(Query query) : query_(std::move(query)) {}
    QCoro::Task<AggregateQuerySnapshot> get() const;
    const Query& query() const { return query_; }

private:
    Query query_;
};

}  // namespace vrex::firestore
