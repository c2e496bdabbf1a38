#pragma once

#include "platform/firestore/Value.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

namespace vrex {

// The create of a short-link document found one there already (another writer was first).
class ShortLinkAlreadyExists : public std::runtime_error {
public:
    explicit ShortLinkAlreadyExists(const QString& slug)
        : std::runtime_error("short link already exists: " + slug.toStdString())
    {
    }
};

// Where `shortLinks/{slug}` documents live. The database-backed implementation is wired in with the
// document database client; tests use an in-memory one.
class ShortLinkStore {
public:
    virtual ~ShortLinkStore() = default;
    // The fields of `shortLinks/<slug>`, or none when there is no such document.
    virtual QCoro::Task<std::optional<firestore::ValueMap>> get(QString slug) = 0;
    // Creates the document; throws ShortLinkAlreadyExists when it exists (so a race with another
    // writer can never re-point a link).
    virtual QCoro::Task<void> create(QString slug, firestore::ValueMap fields) = 0;
    // Merges the fields into the existing document; fields not given stay.
    virtual QCoro::Task<void> merge(QString slug, firestore::ValueMap fields) = 0;
};

}  // namespace vrex
