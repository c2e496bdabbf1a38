/*
 * Paints two small parts of a tile: a number in a filled circle and one line of text on a rounded
 * fill. Both keep what show() last gave them and read it when painting. The badge has a fixed
 * size, while the pill's hint follows its text and font, so its show() also asks for a new layout.
 * The pill sets the theme's font on itself so that measuring and drawing use the same one.
 */
#include "features/competitions/presentation/live/TileChips.h"

#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"

#include <QFontMetrics>
#include <QPainter>

namespace vrex {

namespace {

namespace tileChipMetrics {
inline constexpr int paddingH = 10;
inline constexpr int paddingV = 4;
}  // namespace tileChipMetrics

}  // namespace

TileNumberBadge::TileNumberBadge(QWidget* parent) : QWidget(parent) { setFixedSize(size, size); }

void TileNumberBadge::show(const QString& text, const QColor& fill)
{
    text_ = text;
    fill_ = fill;
    update();
}

void TileNumberBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawEllipse(QRectF(rect()));
    // Read from the theme at each paint, so the badge needs no font of its own. The text isn't
    // elided and has to fit the circle.
    QFont font = themeOf(this)->text.labelLarge.font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(brand::white);
    p.drawText(rect(), Qt::AlignCenter, text_);
}

TileFilledPill::TileFilledPill(QWidget* parent) : QWidget(parent) { takeFont(); }

void TileFilledPill::takeFont()
{
    QFont f = themeOf(this)->text.labelMedium.font();
    f.setWeight(QFont::DemiBold);
    setFont(f);
}

void TileFilledPill::show(const QString& text, const QColor& fill, const QColor& ink)
{
    text_ = text;
    fill_ = fill;
    ink_ = ink;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize TileFilledPill::sizeHint() const
{
    using namespace tileChipMetrics;
    const QFontMetrics fm(font());
    // A text 40 wide in a font 16 high gives 60 x 24.
    return {fm.horizontalAdvance(text_) + 2 * paddingH, fm.height() + 2 * paddingV};
}

void TileFilledPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setFont(font());
    p.setPen(ink_);
    // At the hinted width this is 8 more than the text needs, so the text stays whole. In a
    // narrower pill it may run to 6 pixels from each end before it is elided.
    const int room = width() - 2 * tileChipMetrics::paddingH + 8;
    p.drawText(rect(), Qt::AlignCenter, QFontMetrics(font()).elidedText(text_, Qt::ElideRight, room));
}

void TileFilledPill::showEvent(QShowEvent* event)
{
    // The theme of the place is known once the pill is in its window.
    takeFont();
    QWidget::showEvent(event);
}

}  // namespace vrex
