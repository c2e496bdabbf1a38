#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"

#include <QString>

namespace vrex::backend::jobs {

// A person's e-mail address is theirs alone: it lives in users/{uid}/private/account, which only
// its owner reads, never in the public users/{uid}. Others find a person by a whole address through
// emailLookup/{uid} ({address}: the address trimmed and lower-cased), which the rules let them list
// only by one exact address, so an address is never read by anybody who does not already know it.
inline constexpr const char* kAccountRecordPattern = "users/{uid}/private/account";
inline constexpr const char* kEmailLookupCollection = "emailLookup";
inline constexpr const char* kEmailField = "email";
inline constexpr const char* kLookupAddressField = "address";

// The path of the owner-only record of this user.
QString accountRecordPath(const QString& uid);

// Keeps emailLookup/{uid} equal to the address of the user's account record: written when it
// differs, removed with the record or its address.
void keepEmailLookup(firestore::embedded::EmbeddedBackend& backend, const firestore::embedded::TriggerEvent& event);

// When users/{uid} is deleted (an account deletion), its account record goes too.
void removeAccountRecordWithProfile(firestore::embedded::EmbeddedBackend& backend,
                                    const firestore::embedded::TriggerEvent& event);

// Moves every `email` still stored in users/{uid} (records written before addresses became
// private) into the owner's account record, in batches, keeping an address the record already
// holds. Run at open, before any client reads. Answers how many records it moved.
int movePublicEmails(firestore::embedded::EmbeddedBackend& backend);

}  // namespace vrex::backend::jobs
