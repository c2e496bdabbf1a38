#include "core/widgets/layout/WallLink.h"

#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <QLabel>

namespace vrex {

namespace {

// The words a text widget shows, for assistive technology.
QString wallLinkWords(const QWidget* text)
{
    if (const auto* styled = qobject_cast<const StyledText*>(text)) return styled->text();
    if (const auto* label = qobject_cast<const QLabel*>(text)) return label->text();
    return text ? text->accessibleName() : QString();
}

}  // namespace

WallLink::WallLink(QString wallId, QWidget* text, QWidget* parent)
    : AccessibleTapTarget(QAccessible::StaticText, parent), wallId_(std::move(wallId))
{
    setChild(text);
    setAccessibleName(wallLinkWords(text));
    if (wallId_.trimmed().isEmpty()) return;
    setAccessibleRole(QAccessible::Link);
    setRingRadius(4);
    setOnTap(TapGuard::wrap([this] {
        router::Router* router = router::Router::maybeOf(this);
        if (!router) return;
        // The id goes in as one path segment, so no character of it can lead elsewhere.
        router->push(QStringLiteral("/walls/") + router::encodePathSegment(wallId_));
    }));
}

}  // namespace vrex
