#pragma once

#include "platform/backend/rules/AccessRules.h"

#include <initializer_list>

// The building blocks of rules, named for what they demand.
namespace vrex::backend::rules::conditions {

// Everyone, signed in or not.
Condition anyone();
Condition signedIn();
// The signed-in user is the one the path names in this wildcard (users/{uid}).
Condition isUser(const QString& param);
// The wildcard starts with the signed-in user's uid and the separator (ids like "<uid>_<something>").
Condition paramStartsWithUser(const QString& param, const QString& separator = QStringLiteral("_"));
// The wildcard ends with the separator and the signed-in user's uid (ids like "<something>__<uid>").
Condition paramEndsWithUser(const QString& param, const QString& separator);
// The wildcard is the texts of two fields of the document after the write joined by the separator
// (a follow's id is its followerId, "_" and its followedId), so an id cannot claim other users.
Condition paramJoinsIncomingFields(const QString& param, const firestore::FieldPath& first, const QString& separator,
                                   const firestore::FieldPath& second);
// The two wildcards name different segments (nobody blocks themselves).
Condition paramsDiffer(const QString& first, const QString& second);
// No document is stored at the path (a create, or a read or delete of a missing document).
Condition noExistingDocument();
// The document after the write holds the signed-in user's uid in this field.
Condition incomingFieldIsUser(const firestore::FieldPath& field);
// The stored document holds the signed-in user's uid in this field.
Condition existingFieldIsUser(const firestore::FieldPath& field);
// The document after the write holds a non-empty text in this field that is not the signed-in
// user's uid (the other end of a follow or a block).
Condition incomingFieldIsOtherUser(const firestore::FieldPath& field);
// The query asks only for documents whose field equals the signed-in user's uid.
Condition queryRestrictsToUser(const firestore::FieldPath& field);
// The query asks only for documents whose list in this field holds the signed-in user's uid.
Condition queryListHoldsUser(const firestore::FieldPath& field);
// The query asks only for documents whose field equals this value.
Condition queryRestrictsTo(const firestore::FieldPath& field, const firestore::Value& value);
// Signed in, and the query filters the field to one non-empty text (a list of one person's records).
Condition queryRestrictsToOneText(const firestore::FieldPath& field);
// Signed in, and the query has no filter, is ordered first by the field descending and asks for at
// most maxLimit documents from the start (the newest few of everybody's).
Condition queryNewestFirstAtMost(const firestore::FieldPath& field, std::int64_t maxLimit);
// The document after the write holds a text in every one of these fields.
Condition incomingFieldsAreTexts(std::initializer_list<const char*> fields);
// The document after the write holds a non-empty text in this field.
Condition incomingFieldIsNonEmptyText(const firestore::FieldPath& field);
// The document after the write holds one of these texts in the field.
Condition incomingFieldIsOneOf(const firestore::FieldPath& field, std::initializer_list<const char*> texts);
// The document after the write holds a text of at most this many characters (Unicode code points,
// so a text cut by characters or by UTF-16 units both pass).
Condition incomingTextAtMost(const firestore::FieldPath& field, qsizetype maxCharacters);
// The document after the write holds a text made only of ASCII letters and digits, of a length
// within the bounds (codes and tokens).
Condition incomingFieldIsAlphanumeric(const firestore::FieldPath& field, qsizetype minLength, qsizetype maxLength);
// The document after the write holds a value of this type in the field.
Condition incomingFieldIs(const firestore::FieldPath& field, firestore::Value::Type type);
// The field is absent from the document after the write, or holds a value of this type.
Condition incomingFieldIsIfPresent(const firestore::FieldPath& field, firestore::Value::Type type);
// The document after the write has no top-level field but these.
Condition incomingKeysAmong(std::initializer_list<const char*> keys);
// The document after the write has exactly these top-level fields, each of them present.
Condition incomingKeysExactly(std::initializer_list<const char*> keys);
// The map in this field has no key but these (an absent field passes; a field that is no map fails).
Condition incomingMapKeysAmong(const firestore::FieldPath& field, std::initializer_list<const char*> keys);
// Every value of the map in this field has this type (an absent field passes; one that is no map
// fails); with an empty path, every top-level field of the document.
Condition incomingMapValuesAre(const firestore::FieldPath& field, firestore::Value::Type type);
// The write leaves these fields as they were: each holds the same value after it as before, or is
// absent after it when it was absent before (fields only the backend writes).
Condition fieldsUnchanged(std::initializer_list<const char*> fields);
// Like fieldsUnchanged, but the write may also drop the fields: a client that replaces its whole
// document loses what the backend put there, yet can never set or alter it.
Condition fieldsUnchangedOrRemoved(std::initializer_list<const char*> fields);

// Whether a top-level field is the same (or absent on both sides) before and after a write.
bool sameTopLevelField(const firestore::ValueMap* before, const firestore::ValueMap* after, const QString& key);
// The top-level fields whose value a write changes, adds or removes.
QStringList changedTopLevelFields(const firestore::ValueMap* before, const firestore::ValueMap* after);

// Whether a document directly in the collection, as the whole batch leaves it, holds in the field a
// value other than `value` (a document without the field, or with null in it, does not count, as
// in a "!=" query). False when the request offers no view.
bool anyDocumentWhereNot(const Request& request, const QString& collectionPath, const firestore::FieldPath& field,
                         const firestore::Value& value);

// The signed-in user's own document in this collection ("roles" → roles/{uid}) as it stood before
// the request; nullptr when there is none, nobody is signed in or the request offers no view.
const firestore::ValueMap* storedUserDocument(const Request& request, const QString& collection);
// The signed-in user's role document (roles/{uid}) names this role ("admin").
Condition userHasRole(const QString& role);
// The signed-in user's own document exists in this collection (outdoorAccess/{uid}).
Condition userDocumentExists(const QString& collection);
// The document after the write holds the request's time in this field (a server time stamp).
Condition incomingFieldIsRequestTime(const firestore::FieldPath& field);

Condition allOf(std::initializer_list<Condition> conditions);
Condition anyOf(std::initializer_list<Condition> conditions);

}  // namespace vrex::backend::rules::conditions
