/*
 * Measures and paints the middle of a boulder row from one CompBoulderFaceLook. setLook decides
 * whether a new look needs a new layout or just a repaint. sizeHint and paintEvent add up the same
 * lines in the same order with the same fonts and gaps, so a change to one has to be made in the
 * other, or text is cut off or misplaced.
 */
#include "features/competitions/presentation/boulders/CompBoulderRowFace.h"

#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/TextStyle.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vrex {

namespace {

QFont boulderFaceFont(double size, int weight) { return TextStyle{.size = size, .weight = weight}.font(); }

// Height of the line with chip, photo count and pin: the taller of the icon and the padded small
// text. A font height of 15 gives max(16, 15 + 6) = 21. Both measuring and painting take it from
// here.
int boulderMetaHeight()
{
    namespace m = compBoulderFaceMetrics;
    const QFontMetrics small(boulderFaceFont(m::smallSize, 600));
    return std::max(m::iconSize, small.height() + 2 * m::pillPaddingV);
}

}  // namespace

CompBoulderRowFace::CompBoulderRowFace(QWidget* parent) : QWidget(parent)
{
    // Clicks pass through to the widget beneath, so a tap on the name reaches the row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The fixed vertical policy makes layouts take the height from sizeHint, which is why setLook
    // has to announce a changed height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void CompBoulderRowFace::setLook(CompBoulderFaceLook look)
{
    if (look == look_) return;
    // Compared while look_ still holds the old look, since hasMetaLine reads it. The height
    // depends on which lines exist, not on their text, so a longer name or another grade just
    // repaints.
    const bool resized = look.unfinished.isEmpty() != look_.unfinished.isEmpty() ||
                         (!look.grade.isEmpty() || look.photos > 0 || look.placed) != hasMetaLine();
    look_ = std::move(look);
    if (resized) updateGeometry();
    update();
}

QSize CompBoulderRowFace::sizeHint() const
{
    namespace m = compBoulderFaceMetrics;
    const QFontMetrics name(boulderFaceFont(m::nameSize, 600));
    const QFontMetrics small(boulderFaceFont(m::smallSize, 500));
    int height = name.height();
    if (!look_.unfinished.isEmpty()) height += m::lineGap + small.height();
    if (hasMetaLine()) height += m::metaTop + boulderMetaHeight();
    // The height never falls below the badge. The hinted width is 30 + 10 + 120 = 160, and the
    // minimum is 80 because the name can be cut with an ellipsis.
    return {m::badgeSize + m::gap + 120, std::max(m::badgeSize, height)};
}

QSize CompBoulderRowFace::minimumSizeHint() const
{
    namespace m = compBoulderFaceMetrics;
    return {m::badgeSize + m::gap + 40, sizeHint().height()};
}

void CompBoulderRowFace::paintEvent(QPaintEvent*)
{
    namespace m = compBoulderFaceMetrics;
    const AppColors c = themeOf(this)->colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF badge(0, (height() - m::badgeSize) / 2.0, m::badgeSize, m::badgeSize);
    p.setPen(Qt::NoPen);
    p.setBrush(c.accent);
    p.drawEllipse(badge);
    p.setFont(boulderFaceFont(m::nameSize, 700));
    p.setPen(brand::white);
    p.drawText(badge, Qt::AlignCenter, QString::number(look_.number));

    const int left = m::badgeSize + m::gap;
    // Clamped at 0 for a widget narrower than the badge and its gap.
    const int room = std::max(0, width() - left);
    // From here y is the top of the next line and moves down by exactly what sizeHint counted for
    // each line painted.
    int y = (height() - sizeHint().height()) / 2;

    const QFont nameFont = boulderFaceFont(m::nameSize, 600);
    const QFontMetrics name(nameFont);
    p.setFont(nameFont);
    p.setPen(c.textPrimary);
    p.drawText(QRect(left, y, room, name.height()), Qt::AlignLeft | Qt::AlignVCenter,
               name.elidedText(look_.name, Qt::ElideRight, room));
    y += name.height();

    const QFont smallFont = boulderFaceFont(m::smallSize, 500);
    const QFontMetrics small(smallFont);
    if (!look_.unfinished.isEmpty()) {
        y += m::lineGap;
        p.setFont(smallFont);
        p.setPen(brand::warningAmber);
        p.drawText(QRect(left, y, room, small.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   small.elidedText(look_.unfinished, Qt::ElideRight, room));
        y += small.height();
    }
    if (!hasMetaLine()) return;
    y += m::metaTop;
    const int lineHeight = boulderMetaHeight();
    int x = left;
    if (!look_.grade.isEmpty()) {
        const QFont pillFont = boulderFaceFont(m::smallSize, 600);
        const QFontMetrics pill(pillFont);
        // The chip is as wide as its text plus 10 on both sides: a text of 18 gives 38, and the
        // next item starts 46 to the right of the chip's left edge.
        const QRectF chip(x, y, pill.horizontalAdvance(look_.grade) + 2 * m::pillPaddingH, lineHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(c.accent, m::pillFill));
        p.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        p.setFont(pillFont);
        p.setPen(c.accent);
        p.drawText(chip, Qt::AlignCenter, look_.grade);
        x += static_cast<int>(chip.width()) + m::metaGap;
    }
    // Icons are centred in the line: at a line height of 21, a 16 pixel icon starts 2.5 below its
    // top.
    const double iconTop = y + (lineHeight - m::iconSize) / 2.0;
    if (look_.photos > 0) {
        paintGlyph(p, QRectF(x, iconTop, m::iconSize, m::iconSize), Glyph::photoLibrary, c.textSecondary);
        x += m::iconSize + m::iconTextGap;
        const QString count = QString::number(look_.photos);
        p.setFont(smallFont);
        p.setPen(c.textSecondary);
        // The rectangle is one pixel wider than the measured text, to keep its last column from
        // being clipped; the advance to the pin leaves that pixel out.
        p.drawText(QRect(x, y, small.horizontalAdvance(count) + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, count);
        x += small.horizontalAdvance(count) + m::metaGap;
    }
    if (look_.placed) paintGlyph(p, QRectF(x, iconTop, m::iconSize, m::iconSize), Glyph::locationOn, c.accent);
}

}  // namespace vrex
