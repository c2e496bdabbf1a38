#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// The destinations of the main navigation, in the order of the shell's tabs, and the competition
// panel, which the side bar shows before the profile.
enum class NavIcon { home, walls, training, meetups, profile, competitionPanel };

// The index litNavEntry gives for the competition panel.
inline constexpr int kCompetitionPanelEntry = 5;

// One destination of the main navigation.
struct AppNavDestination {
    QString label;
    NavIcon icon = NavIcon::home;
    int badgeCount = 0;

    // The label, or the label, ", " and the count when there is a count.
    QString semanticLabel() const;

    bool operator==(const AppNavDestination&) const = default;
};

// Home, walls, training, meetups (with the unseen meetups as its count) and profile.
std::vector<AppNavDestination> appNavDestinations(const l10n::AppLocalizations& l, int unseenMeetups);

// Which entry of the navigation a path lights: 1 for /walls and /outdoor (and below), 5 for
// /comp-panel, 0 for /home, below it and /home-…, 2 /training, 3 /meetups, 4 /profile; anything else
// the fallback. The query and fragment do not count.
int litNavEntry(const QString& path, int fallback);

// The destination's icon in the colour, with a red count badge at its top right when the count is
// one or more ("9+" from ten).
void paintAppNavIcon(QPainter& painter, const QRectF& box, NavIcon icon, const QColor& colour, int badgeCount);
// The badge's text for a count.
QString navBadgeText(int count);

}  // namespace vrex
