/*
 * Recognises a template photo's path and decides on its request from the request alone, with no
 * database document.
 */
#include "platform/storage/rules/TemplatePhotoRules.h"

#include "platform/storage/rules/StorageRuleDocuments.h"

#include <QRegularExpression>

namespace vrex::storage {

std::optional<TemplatePhoto> templatePhotoOf(const QStringList& segments)
{
    if (segments.size() != 4 || segments[0] != QLatin1String("walls") || segments[1].isEmpty() ||
        segments[2] != QLatin1String("generator"))
        return std::nullopt;
    static const QRegularExpression name(QStringLiteral("^\\d{1,19}\\.jpg\\z"));
    if (!name.match(segments[3]).hasMatch()) return std::nullopt;
    return TemplatePhoto{segments[1]};
}

bool templatePhotoAllows(const StorageRequest& request, const TemplatePhoto&)
{
    if (!ruleDocuments::signedIn(request)) return false;
    // Reads must be answered before the next check, which refuses whenever the object exists.
    if (request.access == StorageAccess::Read) return true;
    if (request.removes || request.objectExists) return false;
    // Only JPEGs: an upload that names no type would be stored as anything.
    if (!request.contentType || *request.contentType != QLatin1String("image/jpeg")) return false;
    // The type is settled by now; this adds the size limit, which applies when the request gives a
    // size.
    return ruleDocuments::uploadIsBoundedPicture(request);
}

}  // namespace vrex::storage
