/*
 * Paints a wall's row by hand and builds a group's heading from an icon and a label, for a list
 * that refills the same widgets with other content. A row draws from what setWall stored, so a
 * change to it asks for a repaint. A left press and its release inside the row call onTap with the
 * row itself, and the receiver reads item() to learn which entry it stands for; cancelPress breaks
 * that pair.
 */
#include "features/invites/presentation/place/WallPlaceRows.h"

#include "core/data/WallSpace.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/OutdoorColors.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "features/invites/presentation/place/WallPlaceSheetLayout.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace vrex {

// ---- the row ----

WallPlaceRow::WallPlaceRow(std::function<void(WallPlaceRow*)> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap))
{
    setObjectName(QStringLiteral("wallPlaceRow"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Colours are read from the theme while painting, so a theme change needs no more than a
    // repaint.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void WallPlaceRow::setWall(int item, const WallEntity& wall, bool pinned)
{
    // The item number is kept because the tap callback gets only the row. The current mark is not
    // touched here and has to be set separately when a row is refilled.
    item_ = item;
    wallId_ = wall.id;
    outdoor_ = isOutdoorId(wall.id);
    colour_ = outdoor_ ? outdoorTint(wall.tint) : brand::blue;
    title_ = censorFor(this, wall.name);
    subtitle_ = wallPlaceSubtitle(wall);
    pinned_ = pinned;
    // Screen readers get both lines as one text, such as "Hall A, Berlin"; without a location the
    // comma goes too.
    setAccessibleName(subtitle_.isEmpty() ? title_ : title_ + QStringLiteral(", ") + subtitle_);
    update();
}

void WallPlaceRow::setCurrent(bool current)
{
    if (current == current_) return;
    current_ = current;
    update();
}

void WallPlaceRow::cancelPress()
{
    pressed_ = false;
    update();
}

void WallPlaceRow::paintEvent(QPaintEvent*)
{
    namespace m = wallPlaceSheetMetrics;
    const auto theme = themeOf(this);
    const AppColors& colours = theme->colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (current_ || hovered_ || pressed_) {
        const double tint = current_ || pressed_ ? m::currentTint : m::hoverTint;
        painter.fillRect(rect(), withOpacity(colours.accent, tint));
    }

    const double diameter = 2 * m::circleRadius;
    const QRectF circle(m::rowSide, (height() - diameter) / 2.0, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(colour_, m::circleTint));
    painter.drawEllipse(circle);
    QRectF icon(0, 0, m::rowIconSize, m::rowIconSize);
    icon.moveCenter(circle.center());
    paintGlyph(painter, icon, outdoor_ ? Glyph::landscape : Glyph::homeWork, colour_);

    const int textLeft = m::rowSide + static_cast<int>(diameter) + m::rowGap;
    const int textRight = width() - m::rowSide - (pinned_ ? m::pinSize + m::rowGap : 0);
    // A pinned row gives up the pin's width and one gap of text. In a very narrow row the
    // difference turns negative and is held at zero.
    const int textWidth = std::max(0, textRight - textLeft);
    const TextStyle titleStyle{.size = m::titleSize, .weight = m::titleWeight, .color = colours.textPrimary};
    const TextStyle subtitleStyle{.size = m::subtitleSize, .color = colours.textSecondary};
    const QFont titleFont = titleStyle.font();
    const QFont subtitleFont = subtitleStyle.font();
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // The lines are centred as one block: in a 64 px row, a 20 px title, a 2 px gap and a 16 px
    // subtitle make 38, so top is 13; without a subtitle the title alone is centred, at 22.
    const int block = titleMetrics.height() + (subtitle_.isEmpty() ? 0 : m::textGap + subtitleMetrics.height());
    int top = (height() - block) / 2;
    painter.setFont(titleFont);
    painter.setPen(titleStyle.color);
    painter.drawText(QRect(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(title_, Qt::ElideRight, textWidth));
    if (!subtitle_.isEmpty()) {
        top += titleMetrics.height() + m::textGap;
        painter.setFont(subtitleFont);
        painter.setPen(subtitleStyle.color);
        painter.drawText(QRect(textLeft, top, textWidth, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         subtitleMetrics.elidedText(subtitle_, Qt::ElideRight, textWidth));
    }

    if (pinned_) {
        const QRectF pin(width() - m::rowSide - m::pinSize, (height() - m::pinSize) / 2.0, m::pinSize, m::pinSize);
        paintGlyph(painter, pin, Glyph::pushPin, colours.textMuted);
    }
}

void WallPlaceRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
    event->accept();
}

void WallPlaceRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Any button's release ends the press, but only a left one inside the row is a tap. onTap_
    // comes last because it may close the sheet that holds the row, and nothing of the row is used
    // after it.
    const bool wasPressed = std::exchange(pressed_, false);
    update();
    event->accept();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_(this);
}

void WallPlaceRow::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void WallPlaceRow::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

// ---- the heading ----

WallPlaceHeading::WallPlaceHeading(QWidget* parent) : QWidget(parent)
{
    namespace m = wallPlaceSheetMetrics;
    setObjectName(QStringLiteral("wallPlaceHeading"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m::rowSide, 0, m::rowSide, 0);
    row->setSpacing(m::headingGap);
    icon_ = new IconView(glyphIcon(glyph_), m::headingIconSize, [](const AppTheme&) { return brand::blue; }, this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.titleMedium.withSize(m::headingTextSize).withWeight(m::headingWeight);
    }, this);
    title_->setMaxLines(1);
    row->addWidget(title_, 1, Qt::AlignVCenter);
}

void WallPlaceHeading::setLook(Glyph glyph, QColor colour, const QString& title)
{
    glyph_ = glyph;
    icon_->setIcon(glyphIcon(glyph));
    // The colour is captured by value, so it stays the same in every theme until the next setLook.
    icon_->setColourOf([colour](const AppTheme&) { return colour; });
    title_->setText(title);
    setAccessibleName(title);
}

QString WallPlaceHeading::title() const
{
    return title_->text();
}

}  // namespace vrex
