/*
 * Draws a tappable chip from a translucent rounded box, two glyphs and a child text widget for the
 * name. The raw name is kept beside the shown one, because the censoring filter depends on where
 * the chip sits and is applied again on show. Each change of name or size runs layOut, which fits
 * the text between the two glyphs.
 */
#include "features/walls/presentation/detail/hero/AreaCrumb.h"

#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/widgets/Icons.h"
#include "features/walls/presentation/detail/hero/PhotoOverlayText.h"

#include <QPainter>

namespace vrex {

namespace areaCrumbLook {
constexpr double radius = 20;
constexpr double veil = 0.28;
constexpr double border = 0.24;
constexpr int chipHeight = 28;
constexpr int paddingLeft = 8;
constexpr int paddingRight = 6;
constexpr int iconSize = 15;
constexpr int chevronSize = 16;
constexpr int gap = 5;
constexpr double textSize = 13;
constexpr int textWeight = 700;
constexpr double hoverInk = 0.10;
constexpr double pressInk = 0.18;
}  // namespace areaCrumbLook

AreaCrumb::AreaCrumb(const QString& areaName, std::function<void()> action, QWidget* parent) : KeyTapDetector(parent)
{
    using namespace areaCrumbLook;
    setAttribute(Qt::WA_TranslucentBackground);
    setRingRadius(radius);
    setFixedHeight(chipHeight);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    name_ = new PhotoOverlayText(QString(), TextStyle{.size = textSize, .weight = textWeight, .color = onPhoto::ink}, false, this);
    setAreaName(areaName);
    setOnTap(std::move(action));
}

void AreaCrumb::setAreaName(const QString& areaName)
{
    // Kept uncensored so that showEvent can filter the original text and not an already filtered
    // one.
    rawName_ = areaName;
    name_->setText(censorFor(this, areaName));
    setAccessibleName(name_->text());
    updateGeometry();
    // Called directly because a new name need not change the chip's size, and then no resize event
    // follows.
    layOut();
}

QString AreaCrumb::areaName() const
{
    return name_->text();
}

QSize AreaCrumb::sizeHint() const
{
    using namespace areaCrumbLook;
    // The fixed parts add up to 8 + 15 + 5 + 5 + 16 + 6 = 55 px, so a name 100 px wide asks for
    // 155.
    return QSize(paddingLeft + iconSize + gap + name_->sizeHint().width() + gap + chevronSize + paddingRight, chipHeight);
}

QSize AreaCrumb::minimumSizeHint() const
{
    using namespace areaCrumbLook;
    // Leaves out the name's width, so a tight layout can squeeze the chip down to 55 px while both
    // glyphs still fit.
    return QSize(paddingLeft + iconSize + gap + gap + chevronSize + paddingRight, chipHeight);
}

void AreaCrumb::resizeEvent(QResizeEvent* event)
{
    KeyTapDetector::resizeEvent(event);
    layOut();
}

void AreaCrumb::showEvent(QShowEvent* event)
{
    KeyTapDetector::showEvent(event);
    // The filter of the scope is known once the crumb is in its window.
    name_->setText(censorFor(this, rawName_));
    layOut();
}

void AreaCrumb::layOut()
{
    using namespace areaCrumbLook;
    const int left = paddingLeft + iconSize + gap;
    const int right = width() - paddingRight - chevronSize - gap;
    const int h = name_->sizeHint().height();
    // At a width of 120 the name runs from 28 to 93 and gets 65 px. Below 55 px the difference
    // would turn negative, so it is held at 0.
    name_->setGeometry(left, (chipHeight - h) / 2, std::max(0, right - left), h);
}

void AreaCrumb::paintEvent(QPaintEvent*)
{
    using namespace areaCrumbLook;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the pen's width so the 1 px border falls on whole pixels and is not cut at the
    // edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The box is 27 px high, so the radius of 20 is cut to 13.5, which gives fully round ends.
    const double r = std::min(radius, box.height() / 2);
    painter.setPen(QPen(withOpacity(onPhoto::ink, border), 1));
    painter.setBrush(withOpacity(onPhoto::veil, veil));
    painter.drawRoundedRect(box, r, r);
    if (isPressed() || isHovered()) {
        painter.setPen(Qt::NoPen);
        // A press wins over hover, as the pointer is usually over the chip in both cases.
        painter.setBrush(withOpacity(onPhoto::ink, isPressed() ? pressInk : hoverInk));
        painter.drawRoundedRect(box, r, r);
    }
    paintGlyph(painter, QRectF(paddingLeft, (chipHeight - iconSize) / 2.0, iconSize, iconSize), Glyph::terrain, onPhoto::ink);
    paintGlyph(painter, QRectF(width() - paddingRight - chevronSize, (chipHeight - chevronSize) / 2.0, chevronSize, chevronSize),
               Glyph::chevronRight, onPhoto::ink);
}

}  // namespace vrex
