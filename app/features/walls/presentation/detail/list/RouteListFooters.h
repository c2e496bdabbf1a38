#pragma once

// The small rows around a wall's route list: the load-more row after the last card row, and the
// text shown in place of the cards when no route is left to show.
#include <QWidget>

#include <functional>

namespace vrex {

class ActionButton;
class StyledText;

namespace routeListFooterMetrics {
inline constexpr int loadMoreTop = 4;
inline constexpr int loadMoreBottom = 16;
inline constexpr int loadMoreIconSize = 20;
inline constexpr int emptyPadding = 32;
}  // namespace routeListFooterMetrics

// "Load more routes" with the expand-more icon, as an accent text button centred in the row, 4 above
// and 16 below.
class RouteLoadMoreRow : public QWidget {
    Q_OBJECT
public:
    explicit RouteLoadMoreRow(std::function<void()> onLoadMore, QWidget* parent = nullptr);
    ActionButton* button() const { return button_; }

private:
    ActionButton* button_;
};

// "Nothing found. Try a shorter word." while searching, else "No routes yet"; centred, 32 around.
class RouteListEmptyText : public QWidget {
    Q_OBJECT
public:
    explicit RouteListEmptyText(bool searching, QWidget* parent = nullptr);
    void setSearching(bool searching);
    StyledText* text() const { return text_; }

private:
    bool searching_;
    StyledText* text_;
};

}  // namespace vrex
