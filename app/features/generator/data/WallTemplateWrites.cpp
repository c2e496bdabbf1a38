/*
 * Works out what a template save writes, in which order templates are listed and where a photo is
 * stored. The functions depend on their arguments alone and never touch the database. The deletes
 * and server times in the field map are instructions that the database carries out when the write
 * is committed.
 */
#include "features/generator/data/WallTemplateWrites.h"

#include <QTimeZone>

#include <algorithm>

namespace vrex {

using firestore::FieldValue;
using firestore::ValueMap;

ValueMap wallTemplateSaveFields(const WallTemplate& wallTemplate, bool isNew)
{
    ValueMap fields = wallTemplate.toMap();
    // toMap leaves out what is absent; a merge of its keys alone would keep the stored values.
    if (!wallTemplate.wideLens()) fields.insert(QStringLiteral("wideLens"), FieldValue::deleteField());
    // Pairs a field name with whether the template has it. With a startArea but no feetArea, the
    // map keeps toMap's startArea and gains a delete for feetArea.
    const std::pair<const char*, bool> optional[] = {
        {"startArea", wallTemplate.startArea().has_value()}, {"feetArea", wallTemplate.feetArea().has_value()},
        {"topArea", wallTemplate.topArea().has_value()},     {"startLo", wallTemplate.startLo().has_value()},
        {"startHi", wallTemplate.startHi().has_value()},
    };
    for (const auto& [key, present] : optional) {
        if (!present) fields.insert(QString::fromLatin1(key), FieldValue::deleteField());
    }
    // Sending this on later saves would reset the creation time and move an edited template to the
    // front of the list.
    if (isNew) fields.insert(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
    fields.insert(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    return fields;
}

QList<WallTemplate> wallTemplatesNewestFirst(QList<WallTemplate> templates)
{
    const QDateTime pending(QDate(2100, 1, 1), QTime(0, 0), QTimeZone::systemTimeZone());
    const auto createdOf = [&pending](const WallTemplate& t) { return t.createdAt().value_or(pending); };
    std::stable_sort(templates.begin(), templates.end(),
                     [&createdOf](const WallTemplate& a, const WallTemplate& b) { return createdOf(a) > createdOf(b); });
    return templates;
}

QString wallTemplatePhotoPath(const QString& wallId, std::int64_t uploadMs)
{
    // Wall w1 at 1700000000000 gives walls/w1/generator/1700000000000.jpg.
    return QStringLiteral("walls/") + wallId + QStringLiteral("/generator/") + QString::number(uploadMs) +
           QStringLiteral(".jpg");
}

}  // namespace vrex
