/*
 * Implements snapshots as handles on a shared, constant State, so copies of a snapshot share its
 * contents. A default-constructed snapshot has no State, and the accessors then fall back to empty
 * values. Document data is stored with local estimates for pending server times; data() and get()
 * replace these on the way out according to the requested behavior, while rawData() and contains()
 * work on the stored map as it is.
 */
#include "platform/firestore/Snapshots.h"

namespace vrex::firestore {

namespace {

// The accessors return references, so their fallback must outlive the call; a static object does.
const DocumentReference& noReference()
{
    static const DocumentReference reference;
    return reference;
}

const std::shared_ptr<const ValueMap>& noData()
{
    static const std::shared_ptr<const ValueMap> data;
    return data;
}

}  // namespace

DocumentSnapshot::DocumentSnapshot(DocumentReference reference, std::shared_ptr<const ValueMap> data,
                                   SnapshotMetadata metadata, std::vector<PendingServerTimestamp> pendingServerTimestamps,
                                   std::int64_t storedVersion)
    : state_(std::make_shared<const State>(
          State{std::move(reference), std::move(data), metadata, std::move(pendingServerTimestamps), storedVersion}))
{
}

// No value becomes a null pointer, which exists() reads as a missing document; an empty map still
// makes an existing one.
DocumentSnapshot::DocumentSnapshot(DocumentReference reference, std::optional<ValueMap> data, SnapshotMetadata metadata)
    : DocumentSnapshot(std::move(reference), data ? std::make_shared<const ValueMap>(std::move(*data)) : nullptr, metadata)
{
}

const DocumentReference& DocumentSnapshot::reference() const
{
    return state_ ? state_->reference : noReference();
}

const std::shared_ptr<const ValueMap>& DocumentSnapshot::rawData() const
{
    return state_ ? state_->data : noData();
}

const std::vector<PendingServerTimestamp>& DocumentSnapshot::pendingServerTimestamps() const
{
    static const std::vector<PendingServerTimestamp> none;
    return state_ ? state_->pendingServerTimestamps : none;
}

ValueMap DocumentSnapshot::data(ServerTimestampBehavior behavior) const
{
    if (!exists()) return {};
    ValueMap result = *state_->data;
    // The stored map already holds the estimates, so nothing needs replacing.
    if (behavior == ServerTimestampBehavior::Estimate) return result;
    // For a pending "stats.sentAt" whose previous value was 5, Previous puts 5 there and None puts
    // null; the change is made in the copy, never in the shared map.
    for (const PendingServerTimestamp& pending : state_->pendingServerTimestamps) {
        setField(result, pending.field, behavior == ServerTimestampBehavior::Previous ? pending.previous : Value());
    }
    return result;
}

Value DocumentSnapshot::get(const FieldPath& field, ServerTimestampBehavior behavior) const
{
    if (!exists()) return {};
    const ValueMap* source = &*state_->data;
    ValueMap resolved;
    if (behavior != ServerTimestampBehavior::Estimate) {
        for (const PendingServerTimestamp& pending : state_->pendingServerTimestamps) {
            // The paths can overlap either way: with "stats.sentAt" pending, a request for "stats"
            // holds the pending field and must be resolved too. A request for "name" overlaps
            // nothing and is read without copying the map.
            if (field.startsWith(pending.field) || pending.field.startsWith(field)) {
                resolved = data(behavior);
                source = &resolved;
                // One overlap is enough, because data() replaces every pending field at once.
                break;
            }
        }
    }
    const Value* value = lookupField(*source, field);
    return value ? *value : Value();
}

// A pending server time counts as present, since its estimate is in the map, even where get()
// answers null for it.
bool DocumentSnapshot::contains(const FieldPath& field) const
{
    return exists() && lookupField(*state_->data, field) != nullptr;
}

// References are compared by path alone, and storedVersion takes no part.
bool operator==(const DocumentSnapshot& a, const DocumentSnapshot& b)
{
    if (a.state_ == b.state_) return true;
    if (a.reference().path() != b.reference().path() || a.metadata() != b.metadata()) return false;
    const auto& da = a.rawData();
    const auto& db = b.rawData();
    // One missing and one existing document differ; two handles on the same map skip the
    // field-by-field comparison.
    if ((da == nullptr) != (db == nullptr) || (da && da != db && !(*da == *db))) return false;
    const auto& pa = a.pendingServerTimestamps();
    const auto& pb = b.pendingServerTimestamps();
    if (pa.size() != pb.size()) return false;
    // Compared position by position, so the same pending fields in another order make the
    // snapshots unequal.
    for (std::size_t i = 0; i < pa.size(); ++i) {
        if (!(pa[i].field == pb[i].field) || pa[i].previous != pb[i].previous) return false;
    }
    return true;
}

QuerySnapshot::QuerySnapshot(Query query, std::vector<DocumentSnapshot> docs, std::vector<DocumentChange> changes,
                             SnapshotMetadata metadata)
    : state_(std::make_shared<const State>(State{std::move(query), std::move(docs), std::move(changes), metadata}))
{
}

const Query& QuerySnapshot::query() const
{
    static const Query none;
    return state_ ? state_->query : none;
}

const std::vector<DocumentSnapshot>& QuerySnapshot::docs() const
{
    static const std::vector<DocumentSnapshot> none;
    return state_ ? state_->docs : none;
}

const std::vector<DocumentChange>& QuerySnapshot::docChanges() const
{
    static const std::vector<DocumentChange> none;
    return state_ ? state_->changes : none;
}

}  // namespace vrex::firestore
