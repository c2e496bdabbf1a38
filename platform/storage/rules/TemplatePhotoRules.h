#pragma once

// The photos of the route generator's wall templates: walls/{wallId}/generator/{ms}.jpg. The
// template and every route generated from it show the same file, and clients cache its address as
// immutable: each upload is a new object, and nobody replaces or removes one.
#include "platform/storage/StorageRules.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex::storage {

struct TemplatePhoto {
    QString wallId;
};

// The template photo the path names; none for any other path.
std::optional<TemplatePhoto> templatePhotoOf(const QStringList& segments);

// Signed-in users read them and upload new JPEGs of bounded size; nothing is overwritten or removed.
bool templatePhotoAllows(const StorageRequest& request, const TemplatePhoto& photo);

}  // namespace vrex::storage
