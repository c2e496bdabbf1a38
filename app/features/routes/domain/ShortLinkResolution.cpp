/*
 * Normalises a short link's slug for lookup, then turns the document found for it into an in-app
 * path or an error kind.
 */
#include "features/routes/domain/ShortLinkResolution.h"

#include "core/utils/VrexLink.h"

#include <QRegularExpression>

namespace vrex {

namespace {

// The trimmed text of a route id field; none when it is missing or null.
std::optional<QString> shortLinkIdField(const firestore::ValueMap& document, const char* field)
{
    const firestore::Value* found = document.find(QString::fromLatin1(field));
    if (!found || found->isNull()) return std::nullopt;
    const QString* text = found->getIf<QString>();
    // Only a value of another type throws; a missing or null field returns none, which the caller
    // reports as invalid.
    if (!text) throw ShortLinkFieldTypeError(field);
    return text->trimmed();
}

}  // namespace

std::optional<QString> shortLinkLookupSlug(const QString& slug)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9_-]{3,80}\\z"));
    const QString lookedUp = slug.trimmed().toLower();
    // Matched after trimming and lowering, so " My-Wall " passes as "my-wall" while "ab" is too
    // short.
    if (!pattern.match(lookedUp).hasMatch()) return std::nullopt;
    return lookedUp;
}

ShortLinkResolution resolveShortLinkDocument(const std::optional<firestore::ValueMap>& document)
{
    if (!document) return {.error = ShortLinkErrorKind::notFound};
    const std::optional<QString> wallId = shortLinkIdField(*document, "wallId");
    const std::optional<QString> routeId = shortLinkIdField(*document, "routeId");
    // Presence is tested before the ids are dereferenced, and both must pass the id check because
    // they enter the path unescaped.
    if (!wallId || !routeId || !VrexLink::isSafeId(*wallId) || !VrexLink::isSafeId(*routeId)) {
        return {.error = ShortLinkErrorKind::invalid};
    }
    return {.path = QStringLiteral("/walls/") + *wallId + QStringLiteral("/route/") + *routeId};
}

}  // namespace vrex
