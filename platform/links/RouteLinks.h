#pragma once

#include <QString>

// What the app writes into `shortLinks/{slug}` and what the access rules accept there must be the
// same rule, so it lives here, below both.
namespace vrex::links {

// A route's short-link slug: five consonant–vowel syllables (ten lower-case letters, never q, w, x
// or y) taken from the SHA-256 digest of "<wallId>/<routeId>" (or the route id alone when the wall
// id is empty). The same ids always give the same slug.
QString routeShortSlug(const QString& routeId, const QString& wallId);

// An id that may stand in a document path and a link as it is: 1 to 128 ASCII letters, digits,
// "_" or "-".
bool isSafeId(const QString& id);

// The most a short-link document keeps of the route's name and grade (trimmed first).
inline constexpr qsizetype kShortLinkNameMax = 200;
inline constexpr qsizetype kShortLinkGradeMax = 32;

}  // namespace vrex::links
