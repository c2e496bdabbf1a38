/*
 * Builds the field map of a participant document and addresses, deletes and watches that document.
 * The two field builders are static and touch no database: the one given a password only hashes it
 * and hands over to the one given a proof, so both yield the same four fields. Deleting and
 * watching both find their document through documentOf, which checks the ids before a path is
 * made.
 */
#include "features/competitions/data/CompParticipation.h"

#include "core/utils/FsParse.h"
#include "features/competitions/domain/PasswordHash.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"
#include "platform/text/DirectionControls.h"

namespace vrex {

CompParticipation::CompParticipation(firestore::Firestore db) : db_(std::move(db)) {}

firestore::ValueMap CompParticipation::participantFields(const QString& uid, const QString& displayName,
                                                         const QString& typedPassword)
{
    return participantFieldsWithProof(uid, displayName, hashPassword(typedPassword));
}

firestore::ValueMap CompParticipation::participantFieldsWithProof(const QString& uid, const QString& displayName,
                                                                  const QString& joinProof)
{
    // Direction controls go before the trim, so spaces that stood behind one at either end are
    // trimmed as well. The length is measured after both steps.
    QString shown = text::withoutDirectionControls(displayName).trimmed();
    if (shown.size() > kDisplayNameMaxLength) {
        // A cut through a surrogate pair would store half a character; drop the whole one.
        shown.truncate(shown.at(kDisplayNameMaxLength - 1).isHighSurrogate() ? kDisplayNameMaxLength - 1
                                                                             : kDisplayNameMaxLength);
    }
    return firestore::ValueMap{{QStringLiteral("uid"), uid},
                               {QStringLiteral("displayName"), shown},
                               {QStringLiteral("joinProof"), joinProof},
                               {QStringLiteral("joinedAt"), firestore::FieldValue::serverTimestamp()}};
}

firestore::DocumentReference CompParticipation::documentOf(const QString& compId, const QString& uid) const
{
    // One segment each, so no id reaches another collection.
    return db_.collection(QStringLiteral("competitions"))
        .doc(firestore::resource_path::requireSegment(compId))
        .collection(QStringLiteral("participants"))
        .doc(firestore::resource_path::requireSegment(uid));
}

QCoro::Task<> CompParticipation::leave(QString compId, QString uid) const
{
    // A refused id throws inside the coroutine, so the caller meets the exception when it awaits
    // the task.
    const firestore::DocumentReference document = documentOf(compId, uid);
    co_await document.remove();
}

Stream<std::optional<QDateTime>> CompParticipation::watchJoinedAt(const QString& compId, const QString& uid) const
{
    firestore::DocumentReference document;
    try {
        document = documentOf(compId, uid);
    } catch (...) {
        // This method is no coroutine, so a refused id would throw straight at the caller. It is
        // returned as a stream error instead, and listeners handle it like a failed read.
        return Stream<std::optional<QDateTime>>::error(std::current_exception());
    }
    return document.snapshots().map([](const firestore::DocumentSnapshot& snapshot) {
        return FsParse::dateOrNull(snapshot.data().value(QStringLiteral("joinedAt")));
    });
}

}  // namespace vrex
