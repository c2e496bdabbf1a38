#pragma once

// What the templates' repository writes and how it lists them, apart from the database.
#include "features/generator/domain/WallTemplate.h"
#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>

namespace vrex {

// The templates' collection and its photos' cache setting: each upload is a new object, so its
// address may be cached for good.
inline constexpr const char* kWallTemplatesCollection = "wallTemplates";
inline constexpr const char* kTemplatePhotoCacheControl = "public, max-age=31536000, immutable";

// The fields one save writes, merged as exactly these keys: toMap, a field delete for every
// optional field the template lacks (so a cleared zone is cleared in the document), the server's
// time as "updatedAt" and, for the first save, as "createdAt". Fields outside them (the backend's
// "routeCount", a stored "createdAt") keep their values.
firestore::ValueMap wallTemplateSaveFields(const WallTemplate& wallTemplate, bool isNew);

// Newest first by createdAt; a template whose server time is not known yet (its save still
// pending) counts as made on 1 January 2100, local time, and so comes first. Ties keep their order.
QList<WallTemplate> wallTemplatesNewestFirst(QList<WallTemplate> templates);

// The storage path of a template photo uploaded at this time (milliseconds since the epoch); the
// wall id must be one segment (checked by the caller).
QString wallTemplatePhotoPath(const QString& wallId, std::int64_t uploadMs);

}  // namespace vrex
