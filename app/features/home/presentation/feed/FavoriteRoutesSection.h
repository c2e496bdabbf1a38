#pragma once

#include "features/home/data/feed/FavoriteRoutes.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

namespace vrex {

class FavoriteRouteItem;
class HomeGrid;
class HomeMoreButton;
class StyledText;
class VrexCard;

namespace favoriteRoutesMetrics {
inline constexpr int spacing = 12;
inline constexpr int skeletonHeight = 88;
inline constexpr int cardPadding = 16;
inline constexpr int iconSize = 22;
inline constexpr double textSize = 14;
}  // namespace favoriteRoutesMetrics

// The signed-in climber's favourite routes.
class FavoriteRoutesSection : public QWidget {
    Q_OBJECT
public:
    FavoriteRoutesSection(std::optional<int> limit, bool showAges, QWidget* parent = nullptr);

    std::vector<FavoriteRouteItem*> items() const;
    HomeGrid* grid() const { return grid_; }
    HomeMoreButton* moreButton() const { return more_; }
    // The card shown when there are no favourites (it leads to the walls).
    VrexCard* emptyCard() const { return empty_; }
    bool isLoading() const { return !skeleton_->isHidden(); }
    // Whether anything shows (somebody is signed in).
    bool isShowing() const { return !body_->isHidden(); }
    // Whether its data (or its empty state) is shown: its first answer came, or its read failed.
    bool isFilled() const { return filled_; }

Q_SIGNALS:
    // Once, when it is first filled.
    void filled();

private:
    // The skeleton and the empty card above the grid.
    QWidget* buildTop(QWidget* body);
    void showFavorites(const std::vector<FavoriteRouteRef>& favorites);

    std::optional<int> limit_;
    bool showAges_;
    bool filled_ = false;
    QWidget* body_;
    QWidget* padded_;
    QWidget* skeleton_;
    VrexCard* empty_;
    QWidget* emptyBox_;
    StyledText* emptyText_;
    HomeGrid* grid_;
    HomeMoreButton* more_;
    QHash<QString, QPointer<FavoriteRouteItem>> itemsById_;
    std::vector<QPointer<FavoriteRouteItem>> shown_;
};

}  // namespace vrex
