/*
 * Paints a meetup's day on its category's gradient. The tile stores just the day and the category;
 * the texts, font sizes and positions are worked out anew at each paint, so setMeetup and a
 * language change need no more than a repaint. The size is fixed at construction, and the fonts
 * scale with its width.
 */
#include "core/invites/widgets/MeetupDateTile.h"

#include "core/invites/widgets/MeetupLabels.h"
#include "core/invites/widgets/MeetupStyle.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/TextStyle.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace vrex {

MeetupDateTile::MeetupDateTile(QDateTime day, InviteCategory category, int size, QWidget* parent)
    : QWidget(parent), day_(std::move(day)), category_(category)
{
    setObjectName(QStringLiteral("meetupDateTile"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Rounded, not cut off: 58 × 1.12 = 64.96 becomes 65, not 64.
    setFixedSize(size, int(std::lround(size * meetupDateTileMetrics::heightRatio)));
    watchL10n(this, [this](const l10n::AppLocalizations&) { update(); });
}

void MeetupDateTile::setMeetup(const QDateTime& day, InviteCategory category)
{
    day_ = day;
    category_ = category;
    update();
}

// The order must match the styles in paintEvent, which pairs the two by index.
QStringList MeetupDateTile::lines() const
{
    const l10n::Locale locale = localeOf(this);
    QString month = meetupDateText(locale, day_, QStringLiteral("MMM"));
    // Some languages shorten months with a dot, as in "Jan."; it is dropped here, while the
    // weekday keeps its own.
    month.remove(QLatin1Char('.'));
    return {meetupDateText(locale, day_, QStringLiteral("ddd")).toUpper(), meetupDateText(locale, day_, QStringLiteral("d")),
            month};
}

void MeetupDateTile::paintEvent(QPaintEvent*)
{
    namespace m = meetupDateTileMetrics;
    const MeetupStyle style = meetupStyle(category_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, style.gradientStart);
    gradient.setColorAt(1, style.gradientEnd);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(box, m::radius, m::radius);

    const QStringList texts = lines();
    const double width = box.width();
    // At a width of 58 the sizes come to 11.02, 22.04 and 11.02.
    const std::array<TextStyle, 3> styles{
        TextStyle{.size = width * m::weekdayShare, .weight = 700, .letterSpacing = 0.5, .color = brand::white},
        TextStyle{.size = width * m::dayShare, .weight = 800, .color = brand::white},
        TextStyle{.size = width * m::monthShare, .weight = 600, .color = brand::white}};
    double total = 0;
    std::array<double, 3> heights{};
    // All heights are summed before anything is drawn, because the first line's position depends
    // on the total: lines of 13, 26 and 13 in a height of 65 start at (65 - 52) / 2 = 6.5.
    for (size_t i = 0; i < styles.size(); ++i) {
        heights[i] = QFontMetricsF(styles[i].font()).height();
        total += heights[i];
    }
    double y = (box.height() - total) / 2;
    painter.setPen(brand::white);
    for (size_t i = 0; i < styles.size(); ++i) {
        painter.setFont(styles[i].font());
        painter.drawText(QRectF(0, y, width, heights[i]), Qt::AlignCenter, texts.value(int(i)));
        y += heights[i];
    }
}

}  // namespace vrex
