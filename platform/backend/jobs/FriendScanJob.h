#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"

#include <QString>

namespace vrex::backend::jobs {

// The scan documents the friend handshake answers: friendScans/{scannerId}_{ownerId}.
inline constexpr const char* kFriendScanPattern = "friendScans/{scanId}";

// Answers an unanswered friend scan (one without `status`), with the backend's authority:
//   "self"    the scanner is the owner;
//   "invalid" the id does not name the scanner and owner, the code is missing or is not the
//             owner's current code in friendCodes/{owner}, or the owner has no user record;
//   "banned"  one of the two blocks the other (users/{x}/blocks/{y} either way);
//   "ok"      follows/{scanner}_{owner} and follows/{owner}_{scanner} exist (those missing are
//             made with followerId, followedId, createdAt), the owner's friendCodes gets
//             lastFriend {uid, name, photoUrl, at} of the scanner, and the scan gets ownerName and
//             ownerPhotoUrl.
// Everything is one commit with `status` as its last write, so the scanner never sees an answer
// whose follows are missing. A scan removed or replaced meanwhile is answered as it is now, or
// not at all. The code is compared in constant time and never logged.
void answerFriendScan(firestore::embedded::EmbeddedBackend& backend, const firestore::embedded::TriggerEvent& event);

}  // namespace vrex::backend::jobs
