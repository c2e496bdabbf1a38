/*
 * Turns the shared action button into a destructive one by copying the theme's outlined style and
 * recolouring its text, icon and border, all inside the style callback handed to the base class.
 */
#include "features/routes/presentation/edit/RouteDangerButton.h"

#include "core/theme/AppTheme.h"

namespace vrex {

RouteDangerButton::RouteDangerButton(QString label, Glyph icon, std::function<void()> onTap, QWidget* parent)
    : ActionButton(std::move(label), std::move(onTap),
                   [](const AppTheme& t) {
                       namespace m = routeDangerButtonMetrics;
                       // This is a copy, so the changes below leave the theme's own outlined
                       // button as it was.
                       ButtonStyle style = t.outlinedButton;
                       style.foreground = brand::errorRed;
                       style.side = withOpacity(brand::errorRed, m::borderOpacity);
                       style.sideWidth = m::borderWidth;
                       style.text = style.text.withColor(brand::errorRed);
                       return style;
                   },
                   parent)
{
    setIcon(glyphIcon(icon), routeDangerButtonMetrics::iconSize);
    setFullWidth(true);
}

}  // namespace vrex
