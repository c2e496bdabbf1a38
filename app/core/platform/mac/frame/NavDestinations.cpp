/*
 * Describes the main navigation's entries, maps a route path to the entry it lights, and paints an
 * entry's icon with its count. The numbers litNavEntry returns are positions in the list from
 * appNavDestinations, plus one beyond it for the competition panel, so the two must change
 * together. Painting runs from the icon's enum value to a glyph, then to the badge, which is drawn
 * only for counts of one or more.
 */
#include "core/platform/mac/frame/NavDestinations.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/AppColors.h"
#include "core/widgets/Icons.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace vrex {

namespace navIconMetrics {
// The glyphs' grid: the badge grows with the icon beyond it.
constexpr double grid = 24;
// The count badge: a pill at the icon's top right.
constexpr double badgeHeight = 14;
constexpr double badgeMinWidth = 14;
constexpr double badgePadding = 3.5;
constexpr double badgeFontSize = 9.5;
constexpr int badgeFontWeight = 700;
constexpr int badgeCap = 9;
}  // namespace navIconMetrics

// A count of 3 on "Meetups" reads "Meetups, 3"; zero and negative counts leave the label alone.
QString AppNavDestination::semanticLabel() const
{
    if (badgeCount < 1) return label;
    return label + QStringLiteral(", ") + QString::number(badgeCount);
}

std::vector<AppNavDestination> appNavDestinations(const l10n::AppLocalizations& l, int unseenMeetups)
{
    // The position in this list is the entry's index: meetups is fourth, so litNavEntry answers 3
    // for its paths. Reordering here without changing those numbers lights the wrong entry.
    return {
        {l.navHome(), NavIcon::home, 0},
        {l.navSpraywall(), NavIcon::walls, 0},
        {l.training_section(), NavIcon::training, 0},
        {l.navMeetups(), NavIcon::meetups, unseenMeetups},
        {l.navProfile(), NavIcon::profile, 0},
    };
}

namespace {

// Matches whole path segments: for the root "/walls", "/walls/7" matches but "/wallset" does not.
// The size test keeps the index after the root inside the string.
bool isAtOrUnder(const QString& path, QLatin1String root)
{
    return path == root || (path.startsWith(root) && path.size() > root.size() && path[root.size()] == u'/');
}

}  // namespace

int litNavEntry(const QString& location, int fallback)
{
    QString path = location;
    // Cut first, so that "/walls?tab=2" is compared as "/walls".
    if (const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]"))); cut >= 0) path.truncate(cut);
    if (isAtOrUnder(path, QLatin1String("/walls")) || isAtOrUnder(path, QLatin1String("/outdoor"))) return 1;
    if (isAtOrUnder(path, QLatin1String("/comp-panel"))) return kCompetitionPanelEntry;
    // "/home-" needs its own prefix test, because isAtOrUnder accepts only a slash after the root.
    if (isAtOrUnder(path, QLatin1String("/home")) || path.startsWith(QLatin1String("/home-"))) return 0;
    if (isAtOrUnder(path, QLatin1String("/training"))) return 2;
    if (isAtOrUnder(path, QLatin1String("/meetups"))) return 3;
    if (isAtOrUnder(path, QLatin1String("/profile"))) return 4;
    return fallback;
}

QString navBadgeText(int count)
{
    return count > navIconMetrics::badgeCap ? QStringLiteral("9+") : QString::number(count);
}

namespace {

// The kit's glyph of each destination.
Glyph glyphOfNavIcon(NavIcon icon)
{
    switch (icon) {
    case NavIcon::home:
        return Glyph::home;
    case NavIcon::walls:
        return Glyph::wall;
    case NavIcon::training:
        return Glyph::timer;
    case NavIcon::meetups:
        return Glyph::event;
    case NavIcon::profile:
        return Glyph::person;
    case NavIcon::competitionPanel:
        return Glyph::emojiEvents;
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return Glyph::home;
}

void paintNavBadge(QPainter& painter, const QRectF& box, int count)
{
    const double scale = box.width() / navIconMetrics::grid;
    QFont font = painter.font();
    font.setPixelSize(qRound(navIconMetrics::badgeFontSize * std::max(scale, 1.0)));
    font.setWeight(static_cast<QFont::Weight>(navIconMetrics::badgeFontWeight));
    const QString text = navBadgeText(count);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
    const double height = navIconMetrics::badgeHeight;
    // One digit up to 7 wide plus 3.5 on either side fits the minimum of 14, which equals the
    // height, so the pill is a circle; wider text stretches it.
    const double width = std::max(navIconMetrics::badgeMinWidth, textWidth + 2 * navIconMetrics::badgePadding);
    // Its left edge at the middle of the icon, its middle at the icon's top.
    const QRectF pill(box.center().x() + box.width() * 0.1, box.top() - height * 0.35, width, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brand::errorRed);
    painter.drawRoundedRect(pill, height / 2, height / 2);
    painter.setFont(font);
    painter.setPen(brand::white);
    painter.drawText(pill, Qt::AlignCenter, text);
}

}  // namespace

void paintAppNavIcon(QPainter& painter, const QRectF& box, NavIcon icon, const QColor& colour, int badgeCount)
{
    // The badge changes the painter's pen, brush and font; the save and restore pair keeps that
    // from the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlyph(painter, box, glyphOfNavIcon(icon), colour);
    if (badgeCount >= 1) paintNavBadge(painter, box, badgeCount);
    painter.restore();
}

}  // namespace vrex
