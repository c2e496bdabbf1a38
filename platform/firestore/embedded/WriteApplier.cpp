/*
 * Computes the document that a write leaves behind, given the one before it. applyWrite decides
 * which fields the write touches, and Applier turns each written value into its stored form, using
 * the value it replaces where an instruction needs one. The work is done on a new map or a copy,
 * so the base is not changed. When the context carries a list of pending server timestamps, that
 * list is updated along the way: records of overwritten fields go, new stamps are added.
 */
#include "platform/firestore/embedded/WriteApplier.h"

#include "platform/firestore/FirestoreException.h"

#include <limits>

namespace vrex::firestore::embedded {

namespace {

bool contains(const ValueList& list, const Value& value)
{
    for (const Value& element : list) {
        if (element == value) return true;
    }
    return false;
}

// A missing or non-number current value is ignored and the operand stored as it is: "abc"
// incremented by 5 becomes 5. Two integers stay an integer; one double makes the result a double,
// so 2 and 0.5 give 2.5.
Value increment(const Value* current, const Value& operand)
{
    if (!current || !current->isNumber()) return operand;
    const auto* a = current->getIf<std::int64_t>();
    const auto* b = operand.getIf<std::int64_t>();
    if (a && b) {
        std::int64_t sum = 0;
        // The sum stops at the end of the range instead of wrapping. Overflow needs two operands
        // of the same sign, so the sign of one tells which end was passed.
        if (__builtin_add_overflow(*a, *b, &sum))
            return *b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
        return sum;
    }
    const double x = a ? static_cast<double>(*a) : *current->getIf<double>();
    const double y = b ? static_cast<double>(*b) : *operand.getIf<double>();
    return x + y;
}

// Made for one applyWrite call: it keeps a pointer to the base and a reference to the context, and
// both must outlive it.
class Applier {
public:
    Applier(const ValueMap* base, const ApplyContext& context) : base_(base), context_(context) {}

    // Drops records of earlier stamps that the write at this path overwrites.
    void overwrite(const FieldPath& path)
    {
        auto* stamps = context_.pendingServerTimestamps;
        if (!stamps) return;
        std::erase_if(*stamps, [&](const PendingServerTimestamp& s) {
            // Both directions count: writing a.b replaces a stamp at a.b.c along with its parent,
            // and a stamp at a stops being that field's value once a holds b.
            return s.field.startsWith(path) || path.startsWith(s.field);
        });
    }

    Value previousAt(const FieldPath& path) const
    {
        if (auto* stamps = context_.pendingServerTimestamps) {
            for (const auto& s : *stamps) {
                if (s.field == path) return s.previous;
            }
        }
        // Looks in the base, not in the document being built, so fields already written by the
        // same write do not show. An absent field gives a null value.
        const Value* value = base_ ? lookupField(*base_, path) : nullptr;
        return value ? *value : Value();
    }

    Value transform(const FieldValue& instruction, const Value* current, const FieldPath& path)
    {
        switch (instruction.kind()) {
        case FieldValue::Kind::ServerTimestamp:
            if (auto* stamps = context_.pendingServerTimestamps) stamps->push_back({path, previousAt(path)});
            return context_.serverTime;
        case FieldValue::Kind::Increment:
            return increment(current, instruction.operand());
        case FieldValue::Kind::ArrayUnion: {
            ValueList result;
            // A current value that is not a list is dropped and the union starts empty. Duplicates
            // already stored stay, while new ones are added once: [1, 1] with 1, 2, 2 gives [1, 1,
            // 2].
            if (current && current->toList()) result = *current->toList();
            for (const Value& element : instruction.elements()) {
                // Resolved before the comparison, so a date-time is compared in the timestamp form
                // that stored elements have.
                Value stored = resolve(element, nullptr, path);
                if (!contains(result, stored)) result.push_back(std::move(stored));
            }
            return result;
        }
        case FieldValue::Kind::ArrayRemove: {
            // Removes every equal element: [1, 2, 1] without 1 gives [2]. A missing or non-list
            // value becomes an empty list.
            ValueList result;
            if (current && current->toList()) {
                ValueList removed;
                for (const Value& element : instruction.elements()) removed.push_back(resolve(element, nullptr, path));
                for (const Value& element : *current->toList()) {
                    if (!contains(removed, element)) result.push_back(element);
                }
            }
            return result;
        }
        // writeField and the map loop in resolve deal with deletes themselves. One that gets here,
        // such as a top-level field of a set without merge, is refused.
        case FieldValue::Kind::Delete:
            break;
        }
        throw FirestoreException(ErrorCode::Internal, QStringLiteral("A delete instruction cannot be stored"));
    }

    // The stored form of a value written at the path, with current as the value it replaces.
    Value resolve(const Value& value, const Value* current, const FieldPath& path)
    {
        if (const auto* instruction = value.getIf<FieldValue>()) return transform(*instruction, current, path);
        if (const auto* dateTime = value.getIf<QDateTime>()) return Timestamp::fromDateTime(*dateTime);
        if (const auto* map = value.toMap()) {
            // Each child is paired with the value under its own key, so an increment of 1 at n
            // over {n: 4} gives 5. The result starts empty, so keys that are not in the written
            // map disappear.
            const ValueMap* currentMap = current ? current->toMap() : nullptr;
            ValueMap result;
            for (const auto& [key, child] : *map) {
                const auto* instruction = child.getIf<FieldValue>();
                if (instruction && instruction->kind() == FieldValue::Kind::Delete) continue;
                result.insert(key, resolve(child, currentMap ? currentMap->find(key) : nullptr, path.child(key)));
            }
            return result;
        }
        if (const auto* list = value.toList()) {
            bool plain = true;
            for (const Value& element : *list) plain = plain && !element.is<QDateTime>();
            if (plain) return value;
            ValueList result;
            for (const Value& element : *list) result.push_back(resolve(element, nullptr, path));
            return result;
        }
        return value;
    }

    // Writes one field of a merging set or an update into the document.
    void writeField(ValueMap& document, const FieldPath& path, const Value& value)
    {
        // Must come before resolve, which may add records at or below this path; afterwards it
        // would erase those too.
        overwrite(path);
        const auto* instruction = value.getIf<FieldValue>();
        if (instruction && instruction->kind() == FieldValue::Kind::Delete) {
            removeField(document, path);
            return;
        }
        // The current value comes from the document being built, so a later field of the same
        // write builds on what earlier ones stored.
        Value resolved = resolve(value, lookupField(document, path), path);
        setField(document, path, std::move(resolved));
    }

private:
    const ValueMap* base_;
    const ApplyContext& context_;
};

void collectLeaves(const ValueMap& map, const FieldPath& prefix, std::vector<FieldPath>& leaves)
{
    for (const auto& [key, value] : map) {
        const FieldPath path = prefix.child(key);
        const ValueMap* child = value.toMap();
        // An empty map is a leaf, so that a merge can store it: {a: {b: 1, c: {}}} gives a.b and
        // a.c. Going down into other maps leaves their unmentioned siblings alone.
        if (child && !child->isEmpty()) {
            collectLeaves(*child, path, leaves);
        } else {
            leaves.push_back(path);
        }
    }
}

}  // namespace

std::optional<ValueMap> applyWrite(const ValueMap* base, const Write& write, const ApplyContext& context)
{
    Applier applier(base, context);
    switch (write.kind) {
    case Write::Kind::Delete:
        if (context.pendingServerTimestamps) context.pendingServerTimestamps->clear();
        return std::nullopt;
    case Write::Kind::Set: {
        if (!write.options.isMerge()) {
            // No old field survives a full set, so all records go first, before resolve adds those
            // of the new stamps.
            if (context.pendingServerTimestamps) context.pendingServerTimestamps->clear();
            ValueMap document;
            // With no current value passed, an increment stores its operand and a union starts
            // from an empty list, whatever the base held.
            for (const auto& [key, value] : write.data) document.insert(key, applier.resolve(value, nullptr, FieldPath::of({key})));
            return document;
        }
        std::vector<FieldPath> mask;
        if (write.options.fields()) {
            mask = *write.options.fields();
        } else {
            collectLeaves(write.data, FieldPath(), mask);
        }
        // A merge onto a missing document starts from an empty one and so creates it.
        ValueMap document = base ? *base : ValueMap();
        for (const FieldPath& path : mask) {
            // A path in the mask without a value in the data is skipped and its field kept: mask
            // a, b with data {a: 1} writes only a.
            if (const Value* value = lookupField(write.data, path)) applier.writeField(document, path, *value);
        }
        return document;
    }
    case Write::Kind::Update: {
        if (!base) {
            // A missing document is an error only in strict mode; otherwise the update has no
            // effect and the result is still no document.
            if (context.strict)
                throw FirestoreException(ErrorCode::NotFound, QStringLiteral("No document to update: %1").arg(write.path));
            return std::nullopt;
        }
        ValueMap document = *base;
        for (const auto& [path, value] : write.updates) applier.writeField(document, path, value);
        return document;
    }
    }
    return std::nullopt;
}

}  // namespace vrex::firestore::embedded
