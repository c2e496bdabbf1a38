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
// The wildcard starts with the signed-in user's uid and "_" (ids like "<uid>_<something>").
Condition paramStartsWithUser(const QString& param);
// The document after the write holds the signed-in user's uid in this field.
Condition incomingFieldIsUser(const firestore::FieldPath& field);
// The stored document holds the signed-in user's uid in this field.
Condition existingFieldIsUser(const firestore::FieldPath& field);
// The query asks only for documents whose field equals the signed-in user's uid.
Condition queryRestrictsToUser(const firestore::FieldPath& field);
// The document after the write holds a text in every one of these fields.
Condition incomingFieldsAreTexts(std::initializer_list<const char*> fields);
// The document after the write holds a value of this type in the field.
Condition incomingFieldIs(const firestore::FieldPath& field, firestore::Value::Type type);
// The field is absent from the document after the write, or holds a value of this type.
Condition incomingFieldIsIfPresent(const firestore::FieldPath& field, firestore::Value::Type type);
// The document after the write has no top-level field but these.
Condition incomingKeysAmong(std::initializer_list<const char*> keys);
// The map in this field has no key but these (an absent field passes; a field that is no map fails).
Condition incomingMapKeysAmong(const firestore::FieldPath& field, std::initializer_list<const char*> keys);
// Every value of the map in this field has this type (an absent field passes; one that is no map
// fails); with an empty path, every top-level field of the document.
Condition incomingMapValuesAre(const firestore::FieldPath& field, firestore::Value::Type type);
// The write leaves these fields as they were: each holds the same value after it as before, or is
// absent after it when it was absent before (fields only the backend writes).
Condition fieldsUnchanged(std::initializer_list<const char*> fields);

Condition allOf(std::initializer_list<Condition> conditions);
Condition anyOf(std::initializer_list<Condition> conditions);

}  // namespace vrex::backend::rules::conditions
