/*
 * Draws a sector's name in a chip whose width follows the text, and connects one action either to
 * a cross at the right or to the whole chip, depending on the kind. The kind also selects the
 * paddings: sizeHint adds them to the measured name and nameRect takes the same ones off again, so
 * the two must change together. The font comes from the theme, so a theme change measures the chip
 * anew before it is repainted.
 */
#include "core/walls/sectors/SectorChip.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace sectorChipMetrics {
inline constexpr int height = 32;
inline constexpr int radius = 8;
inline constexpr int leftPadding = 12;
inline constexpr int flagLeftPadding = 8;
inline constexpr int flagSize = 16;
inline constexpr int flagGap = 6;
inline constexpr int rightPadding = 12;
inline constexpr int crossBox = 28;  // the cross's tap target, its right edge 2 from the chip's
inline constexpr int crossSize = 16;
inline constexpr int crossRightPadding = 2;
inline constexpr int maxNameWidth = 260;  // longer names end in "…"
}  // namespace sectorChipMetrics

namespace chipSize = sectorChipMetrics;

SectorChip::SectorChip(Kind kind, QString name, QString actionLabel, std::function<void()> action, QWidget* parent)
    : KeyTapDetector(parent), kind_(kind), name_(std::move(name))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setRingRadius(chipSize::radius);
    setAccessibleName(name_);
    // The action goes to the cross alone here and the chip gets no tap handler of its own, so a
    // tap on the name does not delete.
    if (kind_ == Kind::removable) {
        auto* cross = new IconView(glyphIcon(Glyph::close), chipSize::crossSize,
                                   [](const AppTheme& t) { return t.colors.textSecondary; });
        removeButton_ = new HitArea(cross, std::move(action), actionLabel, chipSize::crossBox, std::nullopt, this);
        removeButton_->setToolTip(actionLabel);
    } else {
        setOnTap(std::move(action));
        setToolTip(actionLabel);
        setCursor(Qt::PointingHandCursor);
    }
    setFixedSize(sizeHint());
    watchTheme(this, [this](const AppTheme&) {
        setFixedSize(sizeHint());
        update();
    });
}

void SectorChip::resizeEvent(QResizeEvent* event)
{
    KeyTapDetector::resizeEvent(event);
    // Null on a request chip. In a chip 142 wide the cross lands at 142 - 28 - 2 = 112, and (32 -
    // 28) / 2 = 2 from the top.
    if (removeButton_) removeButton_->move(width() - chipSize::crossBox - chipSize::crossRightPadding, (height() - chipSize::crossBox) / 2);
}

QSize SectorChip::sizeHint() const
{
    const QFontMetricsF metrics(themeOf(this)->chip.label.font());
    // Caps the name, not the chip: a longer name counts as 260, which makes the chip at most 302
    // wide.
    const double nameWidth = std::min<double>(metrics.horizontalAdvance(name_), chipSize::maxNameWidth);
    double width = nameWidth;
    // Both kinds add 42 in total, so a name of 100 gives 142 either way: 12 + 28 + 2 here, 8 + 16
    // + 6 + 12 for a request.
    if (kind_ == Kind::removable) width += chipSize::leftPadding + chipSize::crossBox + chipSize::crossRightPadding;
    else width += chipSize::flagLeftPadding + chipSize::flagSize + chipSize::flagGap + chipSize::rightPadding;
    // Rounded up, so the name never gets less room than it measured and is not elided by a
    // fraction of a pixel.
    return QSize(int(std::ceil(width)), chipSize::height);
}

QRectF SectorChip::nameRect() const
{
    // At a width of 142 the name starts at 12 on a removable chip and at 30 on a request chip,
    // with 100 left for it in both.
    const double left = kind_ == Kind::removable ? chipSize::leftPadding : chipSize::flagLeftPadding + chipSize::flagSize + chipSize::flagGap;
    const double right = kind_ == Kind::removable ? chipSize::crossBox + chipSize::crossRightPadding : chipSize::rightPadding;
    return QRectF(left, 0, width() - left - right, height());
}

void SectorChip::paintEvent(QPaintEvent*)
{
    const ChipStyle& chip = themeOf(this)->chip;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only a chip with a tap handler of its own changes its fill under the pointer.
    const bool ink = hasOnTap() && (isPressed() || isHovered());
    const QColor fill = ink ? chip.selectedBackground : chip.background;
    painter.setPen(QPen(chip.side, 1));
    painter.setBrush(fill);
    // The half-pixel inset puts the 1 wide outline on whole pixels and keeps it inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), chipSize::radius, chipSize::radius);
    if (kind_ == Kind::request) {
        const QRectF flag(chipSize::flagLeftPadding, (height() - chipSize::flagSize) / 2.0, chipSize::flagSize, chipSize::flagSize);
        paintGlyph(painter, flag, Glyph::flag, chip.label.color);
    }
    painter.setFont(chip.label.font());
    painter.setPen(chip.label.color);
    const QRectF text = nameRect();
    const QString shown = QFontMetricsF(painter.font()).elidedText(name_, Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, shown);
}

}  // namespace vrex
