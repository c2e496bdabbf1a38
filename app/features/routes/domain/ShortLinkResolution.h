#pragma once

#include "platform/firestore/Value.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace vrex {

// Why a short link leads nowhere, in the order its pages are listed.
enum class ShortLinkErrorKind { notFound, invalid, loadFailed };

// A short-link document whose route ids are not texts: the document is damaged, which the page
// tells as a failed load.
class ShortLinkFieldTypeError : public std::runtime_error {
public:
    explicit ShortLinkFieldTypeError(const char* field)
        : std::runtime_error(std::string("short link field is not a text: ") + field)
    {
    }
};

// The slug looked up for a short link's path: trimmed and lower-cased, when it then has the slug
// shape (3 to 80 of a–z, 0–9, "_" and "-"); none otherwise, and then nothing is read.
std::optional<QString> shortLinkLookupSlug(const QString& slug);

// Where a short-link document leads: the route's page, or why not.
struct ShortLinkResolution {
    std::optional<ShortLinkErrorKind> error;  // none: go to `path`
    QString path;                             // "/walls/<wallId>/route/<routeId>"
};

// What the document read under a slug means: none is notFound; two trimmed safe-id texts in
// `wallId` and `routeId` lead to the route; a missing, blank or unsafe id is invalid. Throws
// ShortLinkFieldTypeError when either field holds a value other than a text.
ShortLinkResolution resolveShortLinkDocument(const std::optional<firestore::ValueMap>& document);

}  // namespace vrex
