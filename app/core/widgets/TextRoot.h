#pragma once

#include "core/theme/AppTheme.h"

#include <QWidget>

namespace vrex {

// The two text styles of form pages: section titles (20, weight 700, spacing −0.2, line 1.25) and
// field labels (15, weight 600, line 1.3), both in the main text colour.
TextStyle sectionTitleStyle(const AppTheme& theme);
TextStyle fieldLabelStyle(const AppTheme& theme);
TextStyle sectionTitleStyle(const QWidget* context);
TextStyle fieldLabelStyle(const QWidget* context);

// The root text surface, outermost around the routed content: everything below it gets the
// application's default text style (the theme's body text) and palette, and it paints nothing of
// its own. Follows theme changes.
class VrexTextRoot : public QWidget {
    Q_OBJECT
public:
    explicit VrexTextRoot(QWidget* child = nullptr, QWidget* parent = nullptr);
};

}  // namespace vrex
