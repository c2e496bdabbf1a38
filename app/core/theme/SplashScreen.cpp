/*
 * Stacks the logo and the ring in a column and paints the page's background behind them.
 */
#include "core/theme/SplashScreen.h"

#include "core/theme/AppLogo.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which centres the group.
    column->addStretch(1);
    logo_ = new AppLogoView(this);
    column->addWidget(logo_, 0, Qt::AlignHCenter);
    column->addSpacing(gap);
    ring_ = new ProgressRing(ringDiameter, ringStroke, brand::blue, this);
    column->addWidget(ring_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The background is read at paint time, so a theme change needs just a repaint; the ring keeps
    // its fixed blue.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorsOf(this).background);
}

}  // namespace vrex
