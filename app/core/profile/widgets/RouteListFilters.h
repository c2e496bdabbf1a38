#pragma once

#include "core/profile/RouteListSort.h"
#include "core/widgets/controls/ListSortBar.h"

#include <QWidget>

#include <vector>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

class StyledText;

namespace profile {

// The sort options of the profiles' route lists in the current language, in this order: newest,
// oldest, hardest, easiest, and most attempted only when asked for (the sends list).
std::vector<SortOption<RouteListSort>> routeListSorts(const l10n::AppLocalizations& l, bool includeMostAttempts);

namespace nothingFoundMetrics {
inline constexpr int padding = 32;
}  // namespace nothingFoundMetrics

// The line a filtered route list shows when nothing is left: "Nothing found. Try a shorter word.",
// centred in the secondary text colour, 32 around it.
class NothingFound : public QWidget {
    Q_OBJECT
public:
    explicit NothingFound(QWidget* parent = nullptr);

    QString text() const;

private:
    StyledText* text_;
};

}  // namespace profile
}  // namespace vrex
