/*
 * Builds the three kinds of write and checks them before they are handed on. validateWrite picks
 * the rules by kind: a set has its data and merge fields checked, an update has its paths, values
 * and overlaps between paths checked, and a delete has nothing to check. Both set and update pass
 * their values to one recursive check, which carries down whether it is inside a list and where a
 * delete instruction may stand. The factories do no checking themselves, so an invalid write can
 * exist until validateWrite is called.
 */
#include "platform/firestore/Write.h"

#include "platform/firestore/FirestoreException.h"

namespace vrex::firestore {

namespace {

// The length test stops the two pairs of underscores from overlapping or meeting: "____" is
// allowed, while "__a__" is reserved.
bool isReservedFieldName(const QString& name)
{
    return name.size() > 4 && name.startsWith(QLatin1String("__")) && name.endsWith(QLatin1String("__"));
}

void checkFieldName(const QString& name, const QString& where)
{
    if (name.isEmpty()) throwInvalidArgument(QStringLiteral("Field names must not be empty (%1)").arg(where));
    if (isReservedFieldName(name)) throwInvalidArgument(QStringLiteral("Field names of the form __...__ are reserved (\"%1\")").arg(name));
}

// Where a delete instruction is allowed inside the value being checked.
enum class DeleteRule { Never, TopLevelOnly, Anywhere };

// insideList: some enclosing value is a list (no instructions there); directlyInList: the parent is
// a list (no list there; a list in a map in a list is fine).
void checkValue(const Value& value, const QString& where, bool insideList, bool directlyInList, DeleteRule deletes,
                bool topLevel)
{
    // An instruction is checked before lists and maps, and its elements follow the rules of a
    // list: no further instructions and no direct lists. For increment, server time and delete,
    // elements() is empty, so the loop does nothing.
    if (const auto* field = value.getIf<FieldValue>()) {
        if (insideList)
            throwInvalidArgument(QStringLiteral("FieldValue instructions are not supported inside lists (%1)").arg(where));
        if (field->kind() == FieldValue::Kind::Delete) {
            if (deletes == DeleteRule::Never)
                throwInvalidArgument(QStringLiteral("FieldValue.delete() can only be used with update() and set() with merge (%1)")
                            .arg(where));
            if (deletes == DeleteRule::TopLevelOnly && !topLevel)
                throwInvalidArgument(QStringLiteral("FieldValue.delete() can only appear at the top level of update data (%1)")
                            .arg(where));
        }
        for (const Value& element : field->elements()) checkValue(element, where, true, true, DeleteRule::Never, false);
        return;
    }
    if (const auto* list = value.toList()) {
        if (directlyInList) throwInvalidArgument(QStringLiteral("Lists inside lists are not supported (%1)").arg(where));
        // The delete rule is passed on unchanged, but inside a list it has no effect, since the
        // instruction test above throws first.
        for (const Value& element : *list) checkValue(element, where, true, true, deletes, false);
        return;
    }
    if (const auto* map = value.toMap()) {
        for (const auto& [key, child] : *map) {
            checkFieldName(key, where);
            // insideList is passed down but directlyInList is reset, so [{tags: [1]}] passes and
            // [[1]] is refused, while an instruction at any depth below a list is still refused.
            // The location grows with each step, such as "stats.sends", so the message names the
            // exact field.
            checkValue(child, where + QLatin1Char('.') + key, insideList, false, deletes, false);
        }
    }
}

void checkSet(const Write& write)
{
    const SetOptions& options = write.options;
    // A replacing set has no stored field left to delete, so the instruction is allowed just for
    // merges, where it may also sit inside nested maps.
    const DeleteRule deletes = options.isMerge() ? DeleteRule::Anywhere : DeleteRule::Never;
    for (const auto& [key, value] : write.data) {
        checkFieldName(key, write.path);
        checkValue(value, key, false, false, deletes, true);
    }
    // Runs for mergeFields alone, as merge() leaves the list unset. Fields in the data that are
    // not listed have still been checked above.
    if (options.fields()) {
        for (const FieldPath& field : *options.fields()) {
            if (field.isEmpty()) throwInvalidArgument(QStringLiteral("Merge fields must not be empty"));
            for (const QString& segment : field.segments()) checkFieldName(segment, field.toString());
            if (!lookupField(write.data, field))
                throwInvalidArgument(QStringLiteral("Field \"%1\" is specified in the merge fields but missing from the data")
                            .arg(field.toString()));
        }
    }
}

}  // namespace

SetOptions SetOptions::merge()
{
    SetOptions options;
    options.merge_ = true;
    return options;
}

SetOptions SetOptions::mergeFields(std::vector<FieldPath> fields)
{
    SetOptions options;
    options.merge_ = true;
    // An empty list is still a present list, which differs from merge(), where fields() holds
    // nothing and every given field is merged.
    options.fields_ = std::move(fields);
    return options;
}

Write Write::set(QString path, ValueMap data, SetOptions options)
{
    Write write;
    write.kind = Kind::Set;
    write.path = std::move(path);
    write.data = std::move(data);
    write.options = std::move(options);
    return write;
}

Write Write::update(QString path, std::vector<std::pair<FieldPath, Value>> updates)
{
    Write write;
    write.kind = Kind::Update;
    write.path = std::move(path);
    write.updates = std::move(updates);
    return write;
}

Write Write::remove(QString path)
{
    Write write;
    write.kind = Kind::Delete;
    write.path = std::move(path);
    return write;
}

void validateWrite(const Write& write)
{
    switch (write.kind) {
    case Write::Kind::Set:
        checkSet(write);
        break;
    case Write::Kind::Update:
        for (const auto& [field, value] : write.updates) {
            if (field.isEmpty() || field.isDocumentId()) throwInvalidArgument(QStringLiteral("Invalid field path in update()"));
            for (const QString& segment : field.segments()) checkFieldName(segment, field.toString());
            checkValue(value, field.toString(), false, false, DeleteRule::TopLevelOnly, true);
        }
        // Compares each pair once. "stats" together with "stats.sends" is refused because one path
        // contains the other, and the result would depend on which was applied first.
        for (std::size_t i = 0; i < write.updates.size(); ++i) {
            for (std::size_t j = i + 1; j < write.updates.size(); ++j) {
                const FieldPath& a = write.updates[i].first;
                const FieldPath& b = write.updates[j].first;
                if (a.startsWith(b) || b.startsWith(a))
                    throwInvalidArgument(QStringLiteral("Field \"%1\" conflicts with \"%2\" in one update()").arg(a.toString(), b.toString()));
            }
        }
        break;
    case Write::Kind::Delete:
        break;
    }
}

// Only the top-level keys are read as paths; keys of maps inside the values stay plain names. The
// order of the map is kept.
std::vector<std::pair<FieldPath, Value>> updatesFromDottedMap(const ValueMap& data)
{
    std::vector<std::pair<FieldPath, Value>> updates;
    updates.reserve(static_cast<std::size_t>(data.size()));
    for (const auto& [key, value] : data) {
        // Checked on the raw key, before it is turned into a path, so the message can quote what
        // the caller wrote.
        for (const QChar c : key) {
            if (c == QLatin1Char('~') || c == QLatin1Char('*') || c == QLatin1Char('/') || c == QLatin1Char('[') ||
                c == QLatin1Char(']'))
                throwInvalidArgument(QStringLiteral("Invalid field path \"%1\": it must not contain ~ * / [ ]").arg(key));
        }
        const FieldPath field(key);
        // Catches keys with a misplaced dot, such as "a..b", whose middle segment is empty.
        for (const QString& segment : field.segments()) {
            if (segment.isEmpty()) throwInvalidArgument(QStringLiteral("Invalid field path \"%1\": empty segment").arg(key));
        }
        updates.emplace_back(field, value);
    }
    return updates;
}

}  // namespace vrex::firestore
