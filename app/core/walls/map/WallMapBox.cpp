/*
 * Reserves room for the plan before its ratio is known and lays the plan out once it is. Until
 * setRatio is called, the content stays hidden and a tinted box with a spinner stands in for it.
 * After that, setRatio and each resize run the same layout step, which places the content and
 * reports its size through the callback. The sizes asked of the parent layout and the rectangle
 * used inside come from the same ratio, so the two agree.
 */
#include "core/walls/map/WallMapBox.h"

#include "core/theme/AppColors.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/map/WallMapRules.h"
#include "core/walls/map/WallRoutesMap.h"

#include <QPainter>

#include <cmath>

namespace vrex {

namespace wallMapBoxLook {
inline constexpr double radius = 12;
inline constexpr double spinnerStroke = 2.5;
inline constexpr int fallbackWidth = 320;
}  // namespace wallMapBoxLook

WallMapBox::WallMapBox(QWidget* content, bool fullscreen, std::function<void(QSize)> onBox, QWidget* parent)
    : QWidget(parent), content_(content), fullscreen_(fullscreen), onBox_(std::move(onBox))
{
    setObjectName(QStringLiteral("wallMapBox"));
    // The box becomes the content's Qt parent and so deletes it along with itself.
    content_->setParent(this);
    content_->hide();
    spinner_ = new ProgressRing(wallRoutesMapLook::spinnerSize, wallMapBoxLook::spinnerStroke, std::nullopt, this);
    QSizePolicy policy(QSizePolicy::Expanding, fullscreen_ ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    // Only inline does the height follow from the width; full screen both directions simply
    // expand.
    policy.setHeightForWidth(!fullscreen_);
    setSizePolicy(policy);
    watchTheme(this, [this](const AppTheme& theme) {
        spinner_->setColour(theme.colors.accent);
        update();
    });
}

void WallMapBox::setRatio(double ratio)
{
    const double clamped = clampedMapRatio(ratio);
    // Compares the clamped value, so a repeated ratio, or another one clamped to the same limit,
    // causes no new layout.
    if (ratio_ == clamped) return;
    ratio_ = clamped;
    spinner_->hide();
    content_->show();
    updateGeometry();
    // Called directly because the new ratio may leave the box's own size unchanged, and then no
    // resize event would place the content.
    layOut();
    update();
}

int WallMapBox::heightForWidth(int width) const
{
    // A width of 400 at ratio 2 gives a height of 200.
    return int(std::lround(width / ratio_.value_or(wallMapRules::pendingRatio)));
}

QSize WallMapBox::sizeHint() const
{
    const int width = wallMapBoxLook::fallbackWidth;
    return QSize(width, heightForWidth(width));
}

QSize WallMapBox::minimumSizeHint() const
{
    // Before the first layout there may be no width to reckon with, so the fallback width stands
    // in.
    return fullscreen_ ? QSize(0, 0) : QSize(0, heightForWidth(width() > 0 ? width() : wallMapBoxLook::fallbackWidth));
}

QRect WallMapBox::planRect() const
{
    const double ratio = ratio_.value_or(wallMapRules::pendingRatio);
    if (!fullscreen_) return QRect(0, 0, width(), std::min(height(), heightForWidth(width())));
    // The largest box of the ratio within the room, in its middle.
    double w = width();
    double h = w / ratio;
    // In a room of 800 × 400 at ratio 1.5 the full width would need a height of 533, so the height
    // becomes 400, the width 600 and the left edge 100.
    if (h > height()) {
        h = height();
        w = h * ratio;
    }
    // Rounding down keeps the plan from reaching a pixel beyond the room.
    const int iw = int(std::floor(w));
    const int ih = int(std::floor(h));
    return QRect((width() - iw) / 2, (height() - ih) / 2, iw, ih);
}

void WallMapBox::layOut()
{
    const QRect plan = planRect();
    spinner_->move(plan.center() - QPoint(spinner_->width() / 2, spinner_->height() / 2));
    // While the ratio is pending only the spinner is placed, and the callback hears nothing.
    if (!ratio_) return;
    content_->setGeometry(plan);
    if (onBox_) onBox_(plan.size());
}

void WallMapBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void WallMapBox::paintEvent(QPaintEvent*)
{
    // Once the ratio is known the content fills the plan's rectangle and the tint is no longer
    // drawn.
    if (ratio_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(colorsOf(this).accent, wallRoutesMapLook::pendingTintOpacity));
    painter.drawRoundedRect(QRectF(planRect()), wallMapBoxLook::radius, wallMapBoxLook::radius);
}

}  // namespace vrex
