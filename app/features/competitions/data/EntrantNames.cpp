/*
 * Reads and writes the entrant documents of a competition, one per uid. Every access goes through
 * `collectionOf` or `documentOf`, which check the ids before a path is built. The writers merge
 * into the same document, so name and category can arrive in either order, and the readers treat a
 * missing document like a missing field. How a bad id or a failed read surfaces differs per
 * reader: as a stream error, or as an empty result where the data is optional.
 */
#include "features/competitions/data/EntrantNames.h"

#include "core/utils/FsParse.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"
#include "platform/text/DirectionControls.h"

namespace vrex {

using firestore::FieldValue;
using firestore::ValueMap;

EntrantNames::EntrantNames(firestore::Firestore db) : db_(std::move(db)) {}

firestore::CollectionReference EntrantNames::collectionOf(const QString& compId) const
{
    // One segment each, so no id reaches another collection.
    return db_.collection(QStringLiteral("competitions"))
        .doc(firestore::resource_path::requireSegment(compId))
        .collection(QStringLiteral("entrants"));
}

// Checks the uid here and the competition id through `collectionOf`; either check can throw, which
// the stream methods below have to catch.
firestore::DocumentReference EntrantNames::documentOf(const QString& compId, const QString& uid) const
{
    return collectionOf(compId).doc(firestore::resource_path::requireSegment(uid));
}

QCoro::Task<> EntrantNames::save(QString compId, QString uid, QString fullName,
                                 std::optional<CompCategory> category) const
{
    const firestore::DocumentReference document = documentOf(compId, uid);
    // Only direction controls are removed before storing. Surrounding spaces are trimmed on
    // reading.
    ValueMap fields{{QStringLiteral("uid"), uid}, {QStringLiteral("fullName"), text::withoutDirectionControls(fullName)}};
    // Without a category the key is left out altogether, so the merge keeps the one already
    // stored.
    if (category) fields.insert(QStringLiteral("category"), compCategoryCode(*category));
    fields.insert(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    co_await document.set(fields, firestore::SetOptions::merge());
}

// May run before any name was saved. It then creates a document without `fullName`, which the name
// readers report as no name.
QCoro::Task<> EntrantNames::setCategory(QString compId, QString uid, CompCategory category) const
{
    const firestore::DocumentReference document = documentOf(compId, uid);
    const ValueMap fields{{QStringLiteral("uid"), uid},
                          {QStringLiteral("category"), compCategoryCode(category)},
                          {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}};
    co_await document.set(fields, firestore::SetOptions::merge());
}

QCoro::Task<QHash<QString, QString>> EntrantNames::all(QString compId) const
{
    // Lives outside the `try` so the handler can empty it: a failure halfway gives no names rather
    // than some of them.
    QHash<QString, QString> names;
    try {
        // Inside the `try`, so an id that is not one segment also gives an empty map instead of an
        // exception.
        const firestore::CollectionReference entrants = collectionOf(compId);
        const firestore::QuerySnapshot snapshot = co_await entrants.get();
        for (const firestore::DocumentSnapshot& document : snapshot.docs()) {
            const std::optional<QString> name = FsParse::nonEmpty(document.data().value(QStringLiteral("fullName")));
            if (name) names.insert(document.id(), *name);
        }
    } catch (...) {
        // The names only improve an export; without them it uses the scorecards' names.
        names.clear();
    }
    co_return QHash<QString, QString>(names);
}

// This is no coroutine, so a bad id would throw straight at the caller. Catching it turns it into
// a stream error, and listeners have one place to handle failures.
Stream<std::optional<QString>> EntrantNames::watch(const QString& compId, const QString& uid) const
{
    firestore::DocumentReference document;
    try {
        document = documentOf(compId, uid);
    } catch (...) {
        return Stream<std::optional<QString>>::error(std::current_exception());
    }
    return document.snapshots().map([](const firestore::DocumentSnapshot& snapshot) {
        return FsParse::nonEmpty(snapshot.data().value(QStringLiteral("fullName")));
    });
}

// Handles a bad id as `watch` does. An unknown category code reads as none and does not end the
// stream.
Stream<std::optional<CompCategory>> EntrantNames::watchCategory(const QString& compId, const QString& uid) const
{
    firestore::DocumentReference document;
    try {
        document = documentOf(compId, uid);
    } catch (...) {
        return Stream<std::optional<CompCategory>>::error(std::current_exception());
    }
    return document.snapshots().map([](const firestore::DocumentSnapshot& snapshot) {
        return parseCompCategory(snapshot.data().value(QStringLiteral("category")));
    });
}

// Backs a whole list, so it favours an empty or older map over an error.
Stream<QHash<QString, CompCategory>> EntrantNames::watchCategories(const QString& compId) const
{
    using Categories = QHash<QString, CompCategory>;
    firestore::CollectionReference entrants;
    try {
        entrants = collectionOf(compId);
    } catch (...) {
        // No such competition can exist, so nobody has a category there.
        return Stream<Categories>::value(Categories{});
    }
    return entrants.snapshots()
        .map([](const firestore::QuerySnapshot& snapshot) {
            // Rebuilt from the full snapshot each time, so an entrant who was removed or lost
            // their category disappears from the next map.
            Categories categories;
            for (const firestore::DocumentSnapshot& document : snapshot.docs()) {
                const std::optional<CompCategory> category =
                    parseCompCategory(document.data().value(QStringLiteral("category")));
                if (category) categories.insert(document.id(), *category);
            }
            return categories;
        })
        .handleError([](std::exception_ptr) { return std::optional<Categories>(); });
}

}  // namespace vrex
