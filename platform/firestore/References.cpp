/*
 * Builds document references, collection references and queries, checks them as they are built,
 * and hands paths and query definitions to the engine. A query is extended by copying: each
 * building step checks its arguments against the definition so far and returns a new Query,
 * leaving the old one unchanged. A bad path or query throws while it is being built, whereas
 * running one without a database gives a failed task or an error stream. Document writes go
 * through commitWrite() and query reads through checkRunnable(). Orderings must be given before
 * cursors, which are matched to them by position.
 */
#include "platform/firestore/References.h"

#include "platform/firestore/FirestoreEngine.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/TaskHelpers.h"

#include <QRandomGenerator>

#include <cmath>

namespace vrex::firestore {

namespace {

constexpr qsizetype kAutoIdLength = 20;
// The longest list allowed for "in" and "array-contains-any"; "not-in" has the smaller limit
// below.
constexpr std::size_t kMaxDisjunction = 30;
constexpr std::size_t kMaxNotIn = 10;

[[noreturn]] void invalidQuery(const QString& message)
{
    // Together with the exception's own prefix, what() starts with "[firestore/invalid-argument]
    // Invalid query. ".
    throw FirestoreException(ErrorCode::InvalidArgument, QStringLiteral("Invalid query. ") + message);
}

QString autoId()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    id.reserve(kAutoIdLength);
    // bounded(62) gives 0 to 61, one index for each letter and digit, so the terminating null is
    // never picked. Twenty such characters give about 7e35 possible ids, which is why no check for
    // an existing document is made. The bound must change along with the alphabet.
    for (qsizetype i = 0; i < kAutoIdLength; ++i) id += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(62)]);
    return id;
}

bool isNaN(const Value& value)
{
    // Null for a value of another type, which is then simply not NaN.
    const auto* d = value.getIf<double>();
    return d && std::isnan(*d);
}

// Date-times are stored as timestamps; compare them in that form.
Value normalizedOperand(const Value& value)
{
    if (const auto* dateTime = value.getIf<QDateTime>()) return Timestamp::fromDateTime(*dateTime);
    // Lists are rebuilt element by element, so date-times in the operand of an "in" filter are
    // converted as well.
    if (const auto* list = value.toList()) {
        ValueList result;
        result.reserve(list->size());
        for (const Value& element : *list) result.push_back(normalizedOperand(element));
        return result;
    }
    return value;
}

QCoro::Task<void> commitWrite(const std::shared_ptr<FirestoreEngine>& engine, Write write)
{
    // A missing engine, a failed validation and a throw from the engine's commit() all end up in
    // the returned task, so awaiting callers have one place to handle them. Validation must come
    // before commit(), because the engine applies writes to the local view before that call
    // returns.
    try {
        if (!engine) throw FirestoreException(ErrorCode::FailedPrecondition, QStringLiteral("The reference has no database"));
        validateWrite(write);
        return engine->commit({std::move(write)});
    } catch (...) {
        return failedTask<void>(std::current_exception());
    }
}

// Takes the reference by value because the coroutine outlives the call that started it. The
// reference is handed out only once the server has committed the write; if the write fails, its
// exception leaves through co_await instead.
QCoro::Task<DocumentReference> afterWrite(QCoro::Task<void> write, DocumentReference reference)
{
    co_await write;
    co_return reference;
}

// Both parameters are by value, so the coroutine frame keeps the engine and the definition alive
// while the count is pending.
QCoro::Task<AggregateQuerySnapshot> countOf(std::shared_ptr<FirestoreEngine> engine, QueryDefinition query)
{
    const std::int64_t count = co_await engine->count(std::move(query));
    co_return AggregateQuerySnapshot(count);
}

// Returns the exception without throwing it, so callers can wrap it for a failed task or an error
// stream.
FirestoreException noDatabase()
{
    return FirestoreException(ErrorCode::FailedPrecondition, QStringLiteral("The query has no database"));
}

}  // namespace

// --- DocumentReference ---

DocumentReference::DocumentReference(std::shared_ptr<FirestoreEngine> engine, const QString& path)
    : engine_(std::move(engine)), path_(resource_path::requireDocumentPath(path))
{
}

// Skips the path check of the public constructor, so the caller must pass a document path that is
// already normalized.
DocumentReference DocumentReference::fromNormalizedPath(std::shared_ptr<FirestoreEngine> engine, QString path)
{
    DocumentReference reference;
    reference.engine_ = std::move(engine);
    reference.path_ = std::move(path);
    return reference;
}

QString DocumentReference::id() const
{
    return resource_path::lastSegment(path_);
}

CollectionReference DocumentReference::parent() const
{
    // Dropping the last segment of a document path leaves its collection: "users/u1" gives
    // "users".
    return CollectionReference(engine_, resource_path::parentOf(path_));
}

CollectionReference DocumentReference::collection(const QString& path) const
{
    // The argument may span several levels: on "users/u1", "posts/p1/likes" gives
    // "users/u1/posts/p1/likes". The constructor then checks that the joined path names a
    // collection.
    return CollectionReference(engine_, path_ + QLatin1Char('/') + resource_path::normalize(path));
}

QCoro::Task<DocumentSnapshot> DocumentReference::get(GetOptions options) const
{
    if (!engine_) return failedTask<DocumentSnapshot>(std::make_exception_ptr(noDatabase()));
    return engine_->getDocument(path_, options.source);
}

QCoro::Task<void> DocumentReference::set(const ValueMap& data, SetOptions options) const
{
    return commitWrite(engine_, Write::set(path_, data, std::move(options)));
}

QCoro::Task<void> DocumentReference::update(const ValueMap& fields) const
{
    try {
        // The conversion runs inside the try block so that a key it rejects fails the task instead
        // of throwing at the caller. Its result selects the overload that takes a list of paths
        // and values.
        return update(updatesFromDottedMap(fields));
    } catch (...) {
        return failedTask<void>(std::current_exception());
    }
}

QCoro::Task<void> DocumentReference::update(std::vector<std::pair<FieldPath, Value>> fields) const
{
    return commitWrite(engine_, Write::update(path_, std::move(fields)));
}

QCoro::Task<void> DocumentReference::remove() const
{
    return commitWrite(engine_, Write::remove(path_));
}

Stream<DocumentSnapshot> DocumentReference::snapshots(bool includeMetadataChanges) const
{
    // A stream has no task to fail, so the missing database arrives as the stream's error event.
    if (!engine_) return Stream<DocumentSnapshot>::error(std::make_exception_ptr(noDatabase()));
    return engine_->listenDocument(path_, includeMetadataChanges);
}

// --- Query ---

Query::Query(std::shared_ptr<FirestoreEngine> engine, QueryDefinition definition)
    : engine_(std::move(engine)), definition_(std::move(definition))
{
}

// Turns what a caller compares with the document id into a full path value. In collection "users"
// the text "u1" becomes "users/u1"; a group query spans many collections, so there the text must
// already be the full path. Used by where() and by cursors on the document id.
Value Query::documentIdValue(const Value& value) const
{
    QString path;
    if (const auto* text = value.getIf<QString>()) {
        if (definition_.isCollectionGroup()) {
            path = *text;
        } else {
            // Without this check "u1/posts/p1" on "users" would join into a valid path, but to a
            // document of a nested collection that this query does not cover.
            if (text->contains(QLatin1Char('/')))
                invalidQuery(QStringLiteral("A document id compared with documentId() must be a plain id, not \"%1\"").arg(*text));
            path = definition_.collectionPath + QLatin1Char('/') + *text;
        }
    } else if (const auto* reference = value.getIf<DocumentPathValue>()) {
        path = reference->path;
    } else {
        invalidQuery(QStringLiteral("documentId() is compared with a document id or reference, not a %1").arg(typeName(value)));
    }
    // A path error is reported again as a query error, so the caller sees the "Invalid query."
    // prefix and the path that was used.
    try {
        return DocumentPathValue{resource_path::requireDocumentPath(path)};
    } catch (const FirestoreException&) {
        invalidQuery(QStringLiteral("\"%1\" is not a document path").arg(path));
    }
}

namespace {

void requireField(const FieldPath& field)
{
    // Catches a default-constructed path. An empty text is caught by the loop instead, since it
    // splits into one empty segment, as does a doubled dot in "a..b".
    if (field.isEmpty()) invalidQuery(QStringLiteral("The field path is empty"));
    for (const QString& segment : field.segments()) {
        if (segment.isEmpty()) invalidQuery(QStringLiteral("The field path \"%1\" has an empty segment").arg(field.toString()));
    }
}

}  // namespace

// Checks run in a fixed order: the operand on its own, its conversion for the document id, then
// its fit with the filters already present. The new filter is added only after all of them pass,
// to a copy of the definition.
Query Query::where(const FieldPath& field, FilterOperator op, const Value& value) const
{
    requireField(field);
    if (value.isFieldValue()) invalidQuery(QStringLiteral("FieldValue instructions cannot be compared"));
    const bool listOperator =
        op == FilterOperator::In || op == FilterOperator::NotIn || op == FilterOperator::ArrayContainsAny;
    // Done before the checks so that they, and the stored filter, see date-times as timestamps.
    Value operand = normalizedOperand(value);
    if (listOperator) {
        const ValueList* list = operand.toList();
        if (!list || list->empty())
            invalidQuery(QStringLiteral("A non-empty list is required for '%1' filters").arg(operatorName(op)));
        // A list of 11 values is accepted for "in" but refused for "not-in", which stops at 10.
        const std::size_t max = op == FilterOperator::NotIn ? kMaxNotIn : kMaxDisjunction;
        if (list->size() > max)
            invalidQuery(QStringLiteral("'%1' filters support at most %2 elements").arg(operatorName(op)).arg(max));
    } else if ((operand.isNull() || isNaN(operand)) && op != FilterOperator::Equal && op != FilterOperator::NotEqual) {
        // Null and NaN have no place in a range. "array-contains" with a bare null is refused here
        // too, as it is neither "==" nor "!=".
        invalidQuery(QStringLiteral("Null and NaN only support '==' and '!=' comparisons"));
    }
    // The operand becomes one path, or a list of paths for list operators. Null passes the check
    // above with "==" but is refused here, since it is neither a text nor a reference.
    if (field.isDocumentId()) {
        if (op == FilterOperator::ArrayContains || op == FilterOperator::ArrayContainsAny)
            invalidQuery(QStringLiteral("'%1' cannot be used with documentId()").arg(operatorName(op)));
        if (listOperator) {
            ValueList converted;
            for (const Value& element : *operand.toList()) converted.push_back(documentIdValue(element));
            operand = std::move(converted);
        } else {
            operand = documentIdValue(operand);
        }
    }

    // Looks only at filters added earlier, not at the one being added. A forbidden pair therefore
    // needs a check for each order in which its two filters can arrive.
    auto has = [this](std::initializer_list<FilterOperator> ops) {
        for (const Filter& f : definition_.filters) {
            for (FilterOperator o : ops) {
                if (f.op == o) return true;
            }
        }
        return false;
    };
    const bool arrayOperator = op == FilterOperator::ArrayContains || op == FilterOperator::ArrayContainsAny;
    if (arrayOperator && has({FilterOperator::ArrayContains, FilterOperator::ArrayContainsAny}))
        invalidQuery(QStringLiteral("At most one 'array-contains' or 'array-contains-any' filter is allowed"));
    // Covers "not-in" arriving second; the next check covers it being there first. So "in" then
    // "not-in" fails here, and "not-in" then "in" fails below. Two "!=" filters pass both.
    if (op == FilterOperator::NotIn &&
        has({FilterOperator::NotIn, FilterOperator::NotEqual, FilterOperator::In, FilterOperator::ArrayContainsAny}))
        invalidQuery(QStringLiteral("'not-in' cannot be combined with 'not-in', '!=', 'in' or 'array-contains-any'"));
    if ((op == FilterOperator::NotEqual || op == FilterOperator::In || op == FilterOperator::ArrayContainsAny) &&
        has({FilterOperator::NotIn}))
        invalidQuery(QStringLiteral("'%1' cannot be combined with 'not-in'").arg(operatorName(op)));

    QueryDefinition definition = definition_;
    definition.filters.push_back(Filter{field, op, std::move(operand)});
    return Query(engine_, std::move(definition));
}

Query Query::orderBy(const FieldPath& field, bool descending) const
{
    requireField(field);
    // Cursor values match orderings by position. A snapshot cursor on "score" holds the score and
    // the document id; a later orderBy("name") would become the second ordering and be compared
    // with that id.
    if (definition_.startAt || definition_.endAt)
        invalidQuery(QStringLiteral("orderBy() must come before startAt(), startAfter(), endAt() and endBefore()"));
    for (const OrderBy& existing : definition_.orderBy) {
        // Only the field is compared, so repeating it in the other direction is refused too.
        if (existing.field == field) invalidQuery(QStringLiteral("The query is already ordered by \"%1\"").arg(field.toString()));
    }
    QueryDefinition definition = definition_;
    definition.orderBy.push_back({field, descending});
    return Query(engine_, std::move(definition));
}

Query Query::limit(std::int64_t count) const
{
    if (count <= 0) invalidQuery(QStringLiteral("The limit (%1) must be positive").arg(count));
    QueryDefinition definition = definition_;
    definition.limit = count;
    // Both limits share one count, so the last call wins: limitToLast(5) followed by limit(3) asks
    // for the first 3.
    definition.limitToLast = false;
    return Query(engine_, std::move(definition));
}

Query Query::limitToLast(std::int64_t count) const
{
    if (count <= 0) invalidQuery(QStringLiteral("The limit (%1) must be positive").arg(count));
    QueryDefinition definition = definition_;
    definition.limit = count;
    // orderBy() may still follow, so the ordering this needs is checked by checkRunnable() when
    // the query is run.
    definition.limitToLast = true;
    return Query(engine_, std::move(definition));
}

Bound Query::boundFromValues(ValueList values, bool inclusive, const char* name) const
{
    if (values.empty()) invalidQuery(QStringLiteral("%1() needs at least one value").arg(QLatin1String(name)));
    // Only orderings the caller gave can take values here, and fewer values than orderings are
    // fine: with orderBy "a" then "b", a single value bounds "a" alone. The check also keeps the
    // index into orderBy below in range.
    if (values.size() > definition_.orderBy.size())
        invalidQuery(QStringLiteral("Too many values for %1(): at most one per orderBy() clause").arg(QLatin1String(name)));
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].isFieldValue()) invalidQuery(QStringLiteral("FieldValue instructions cannot be cursor values"));
        // Position decides the conversion: a value at a document id ordering becomes a full path,
        // so "u1" on "users" turns into "users/u1".
        values[i] = definition_.orderBy[i].field.isDocumentId() ? documentIdValue(values[i]) : normalizedOperand(values[i]);
    }
    return Bound{std::move(values), inclusive};
}

Bound Query::boundFromSnapshot(const DocumentSnapshot& snapshot, bool inclusive, const char* name) const
{
    // Must come first, as the document's data is dereferenced below.
    if (!snapshot.exists())
        invalidQuery(QStringLiteral("%1() needs a snapshot of a document that exists").arg(QLatin1String(name)));
    ValueList values;
    // Uses the full ordering, unlike boundFromValues(), so the bound includes the document id and
    // marks one exact place. With orderBy "score" and document "users/u1" scoring 7, the values
    // are 7 and "users/u1", and startAfter() goes on with the next document even if it also scores
    // 7.
    for (const OrderBy& order : definition_.fullOrder()) {
        if (order.field.isDocumentId()) {
            values.push_back(DocumentPathValue{snapshot.reference().path()});
            continue;
        }
        const Value* value = lookupField(*snapshot.rawData(), order.field);
        // A field that is present but null passes, because lookupField() returns nullptr only when
        // the path leads to no value.
        if (!value)
            invalidQuery(QStringLiteral("The document given to %1() has no field \"%2\", which the query orders by")
                        .arg(QLatin1String(name), order.field.toString()));
        values.push_back(*value);
    }
    return Bound{std::move(values), inclusive};
}

Query Query::withStart(Bound bound) const
{
    QueryDefinition definition = definition_;
    // startAt() and startAfter() share this slot, so a later call replaces the earlier bound.
    // withEnd() does the same for endAt() and endBefore().
    definition.startAt = std::move(bound);
    return Query(engine_, std::move(definition));
}

Query Query::withEnd(Bound bound) const
{
    QueryDefinition definition = definition_;
    definition.endAt = std::move(bound);
    return Query(engine_, std::move(definition));
}

Query Query::startAt(ValueList values) const
{
    // The flag says whether the bound itself belongs to the result; the name is used only in error
    // messages. The other cursor methods differ just in these and in which end they set.
    return withStart(boundFromValues(std::move(values), true, "startAt"));
}

Query Query::startAt(const DocumentSnapshot& snapshot) const
{
    return withStart(boundFromSnapshot(snapshot, true, "startAt"));
}

Query Query::startAfter(ValueList values) const
{
    return withStart(boundFromValues(std::move(values), false, "startAfter"));
}

Query Query::startAfter(const DocumentSnapshot& snapshot) const
{
    return withStart(boundFromSnapshot(snapshot, false, "startAfter"));
}

Query Query::endAt(ValueList values) const
{
    return withEnd(boundFromValues(std::move(values), true, "endAt"));
}

Query Query::endAt(const DocumentSnapshot& snapshot) const
{
    return withEnd(boundFromSnapshot(snapshot, true, "endAt"));
}

Query Query::endBefore(ValueList values) const
{
    return withEnd(boundFromValues(std::move(values), false, "endBefore"));
}

Query Query::endBefore(const DocumentSnapshot& snapshot) const
{
    return withEnd(boundFromSnapshot(snapshot, false, "endBefore"));
}

namespace {

// Returns a null pointer when the query can run, otherwise the error for the caller to deliver as
// a task or a stream. The orderBy() rule for limitToLast() is tested here because building steps
// may come in either order.
std::exception_ptr checkRunnable(const std::shared_ptr<FirestoreEngine>& engine, const QueryDefinition& definition)
{
    if (!engine) return std::make_exception_ptr(noDatabase());
    if (definition.limitToLast && definition.orderBy.empty())
        return std::make_exception_ptr(FirestoreException(
            ErrorCode::InvalidArgument, QStringLiteral("Invalid query. limitToLast() needs at least one orderBy() clause")));
    return nullptr;
}

}  // namespace

AggregateQuery Query::count() const
{
    // Takes a copy of the query and contacts nothing; the engine is asked when get() is called on
    // the result.
    return AggregateQuery(*this);
}

QCoro::Task<QuerySnapshot> Query::get(GetOptions options) const
{
    if (auto error = checkRunnable(engine_, definition_)) return failedTask<QuerySnapshot>(error);
    return engine_->getQuery(definition_, options.source);
}

Stream<QuerySnapshot> Query::snapshots(bool includeMetadataChanges) const
{
    if (auto error = checkRunnable(engine_, definition_)) return Stream<QuerySnapshot>::error(error);
    return engine_->listenQuery(definition_, includeMetadataChanges);
}

QCoro::Task<AggregateQuerySnapshot> AggregateQuery::get() const
{
    // Applies the same conditions as Query::get(), so a query that cannot be fetched for lack of
    // an ordering cannot be counted either.
    if (auto error = checkRunnable(query_.engine(), query_.definition()))
        return failedTask<AggregateQuerySnapshot>(error);
    return countOf(query_.engine(), query_.definition());
}

// --- CollectionReference ---

namespace {

QueryDefinition collectionQuery(const QString& path)
{
    QueryDefinition definition;
    // Runs while the base class is being constructed, so a rejected path throws before any
    // CollectionReference exists.
    definition.collectionPath = resource_path::requireCollectionPath(path);
    return definition;
}

}  // namespace

CollectionReference::CollectionReference(std::shared_ptr<FirestoreEngine> engine, const QString& path)
    : Query(std::move(engine), collectionQuery(path))
{
}

QString CollectionReference::id() const
{
    return resource_path::lastSegment(path());
}

std::optional<DocumentReference> CollectionReference::parent() const
{
    const QString parentPath = resource_path::parentOf(path());
    // A top-level collection such as "users" has no parent document, while "users/u1/posts" gives
    // "users/u1".
    if (parentPath.isEmpty()) return std::nullopt;
    return DocumentReference(engine_, parentPath);
}

DocumentReference CollectionReference::doc() const
{
    // The id is made locally, so this works offline and nothing is stored until the reference is
    // written to.
    return DocumentReference(engine_, path() + QLatin1Char('/') + autoId());
}

DocumentReference CollectionReference::doc(const QString& path) const
{
    // A deeper path is allowed: "u1/posts/p1" on "users" names a document in a nested collection.
    // The constructor checks that the joined path is a document's.
    return DocumentReference(engine_, this->path() + QLatin1Char('/') + resource_path::normalize(path));
}

QCoro::Task<DocumentReference> CollectionReference::add(const ValueMap& data) const
{
    // The reference is kept in a variable because the same generated id must be both written and
    // returned; a second doc() call would make another. The write starts before afterWrite() waits
    // for it, so offline the data is already in the local view while the returned task stays
    // pending.
    DocumentReference reference = doc();
    return afterWrite(reference.set(data), reference);
}

}  // namespace vrex::firestore
