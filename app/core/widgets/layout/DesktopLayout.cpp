/*
 * Keeps the marker as one shared boolean scope, created on first use with false as its default;
 * placing, removing, reading and watching all go through that same instance.
 */
#include "core/widgets/layout/DesktopLayout.h"

namespace vrex {

const scopes::Scope<bool>& DesktopLayout::scope()
{
    static const scopes::Scope<bool> marker(QStringLiteral("DesktopLayout"), false);
    return marker;
}

void DesktopLayout::provide(QWidget* host)
{
    scope().provide(host, true);
}

void DesktopLayout::remove(QWidget* host)
{
    scope().remove(host);
}

bool DesktopLayout::of(const QWidget* widget)
{
    return scope().of(widget);
}

QObject* DesktopLayout::watch(QWidget* dependent, std::function<void(bool)> onChange, QObject* owner)
{
    return scope().watch(dependent, std::move(onChange), owner);
}

}  // namespace vrex
