#pragma once

#include "platform/firestore/FieldPath.h"
#include "platform/firestore/Value.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vrex::firestore {

// How set() treats the stored document: replace it (the default), merge every given field into it,
// or merge only the listed fields.
class SetOptions {
public:
    SetOptions() = default;
    static SetOptions merge();
    static SetOptions mergeFields(std::vector<FieldPath> fields);

    bool isMerge() const { return merge_; }
    // The fields to merge; none means every field given (merge) or a replacing set.
    const std::optional<std::vector<FieldPath>>& fields() const { return fields_; }

private:
    bool merge_ = false;
    std::optional<std::vector<FieldPath>> fields_;
};

// One write of a batch, as the client hands it to an engine. Field values may hold FieldValue
// instructions (server time, delete, increment, array union and remove), resolved when applied.
struct Write {
    enum class Kind { Set, Update, Delete };

    Kind kind = Kind::Set;
    QString path;  // the document
    ValueMap data;  // Set: the fields
    SetOptions options;  // Set
    std::vector<std::pair<FieldPath, Value>> updates;  // Update: field path and new value, in order

    static Write set(QString path, ValueMap data, SetOptions options = {});
    static Write update(QString path, std::vector<std::pair<FieldPath, Value>> updates);
    static Write remove(QString path);
};

// At most this many writes commit together (a batch or a transaction).
inline constexpr std::size_t kMaxWritesPerCommit = 500;

// Checks what the service would refuse before it sends anything; throws "invalid-argument":
// FieldValue instructions inside lists, lists inside lists, a delete outside update() and merging
// sets, empty or reserved field names, merge fields missing from the data.
void validateWrite(const Write& write);

// Update data with dotted keys ("stats.sends") as field paths; throws "invalid-argument" for an
// empty segment or one holding ~ * / [ ].
std::vector<std::pair<FieldPath, Value>> updatesFromDottedMap(const ValueMap& data);

}  // namespace vrex::firestore
