#pragma once

// Who has joined a competition (`competitions/{compId}/participants/{uid}`). The repository's join
// creates the document from participantFields; the backend refuses it with "permission-denied"
// when its join proof matches neither stored proof.
#include "platform/async/Stream.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex {

class CompParticipation {
public:
    // The longest display name a participant document keeps, in UTF-16 code units.
    static constexpr int kDisplayNameMaxLength = 80;

    explicit CompParticipation(firestore::Firestore db);

    // The fields of a new participant document, written by a plain set: "uid", "displayName"
    // (trimmed, its first 80 UTF-16 code units, 79 when the 80th would split a character),
    // "joinProof" and "joinedAt" (server time).
    static firestore::ValueMap participantFieldsWithProof(const QString& uid, const QString& displayName,
                                                          const QString& joinProof);
    // The same with the proof of the typed password (hashPassword).
    static firestore::ValueMap participantFields(const QString& uid, const QString& displayName,
                                                 const QString& typedPassword);

    // Deletes the participant document (before joining again with a changed password).
    QCoro::Task<> leave(QString compId, QString uid) const;
    // When the user joined; none while the document is missing.
    Stream<std::optional<QDateTime>> watchJoinedAt(const QString& compId, const QString& uid) const;

    // The participant document; both ids must be one path segment each.
    firestore::DocumentReference documentOf(const QString& compId, const QString& uid) const;

private:
    firestore::Firestore db_;
};

}  // namespace vrex
