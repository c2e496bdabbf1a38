/*
 * Builds the form text styles from a theme, or from the theme found at a widget, and sets the
 * default font and palette on a root widget, from which Qt hands them down to child widgets that
 * set none of their own.
 */
#include "core/widgets/TextRoot.h"

#include "core/theme/ThemeScope.h"

#include <QVBoxLayout>

namespace vrex {

TextStyle sectionTitleStyle(const AppTheme& theme)
{
    return TextStyle{.size = 20, .weight = 700, .letterSpacing = -0.2, .lineHeight = 1.25,
                     .color = theme.colors.textPrimary};
}

TextStyle fieldLabelStyle(const AppTheme& theme)
{
    return TextStyle{.size = 15, .weight = 600, .lineHeight = 1.3, .color = theme.colors.textPrimary};
}

TextStyle sectionTitleStyle(const QWidget* context)
{
    return sectionTitleStyle(*themeOf(context));
}

TextStyle fieldLabelStyle(const QWidget* context)
{
    return fieldLabelStyle(*themeOf(context));
}

VrexTextRoot::VrexTextRoot(QWidget* child, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child) layout->addWidget(child);
    watchTheme(this, [this](const AppTheme& theme) {
        setFont(theme.text.bodyMedium.font());
        QPalette palette = theme.palette();
        // Set after the theme's palette is copied, because labels draw their text in WindowText
        // and should get the body colour.
        palette.setColor(QPalette::WindowText, theme.text.bodyMedium.color);
        setPalette(palette);
    });
}

}  // namespace vrex
