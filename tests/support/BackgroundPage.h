#pragma once

// A page in the theme's background colour, as the router's pages stand on it: what picture tests
// put widgets on.
#include "core/theme/ThemeScope.h"

#include <QPainter>
#include <QWidget>

namespace vrex::testing {

class BackgroundPage : public QWidget {
public:
    explicit BackgroundPage(QWidget* parent = nullptr) : QWidget(parent)
    {
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colorsOf(this).background);
    }
};

}  // namespace vrex::testing
