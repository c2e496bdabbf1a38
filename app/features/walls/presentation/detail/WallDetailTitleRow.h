#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace vrex {

class HitArea;
class RouteSearchController;
class StyledText;
class VrexSoftButton;

namespace wallDetailTitleRowMetrics {
inline constexpr int topPadding = 16;
inline constexpr int bottomPadding = 8;
inline constexpr int buttonSize = 40;
inline constexpr int iconSize = 22;
inline constexpr int searchGap = 4;
inline constexpr int generatorGap = 6;
inline constexpr int newRouteHeight = 40;
inline constexpr double tonalRadius = 12;
inline constexpr double tonalOpacity = 0.12;
}  // namespace wallDetailTitleRowMetrics

// The wall page's "Routes" row: the title in the section style; at the end the search button
// (hides the search while it shows, else shows it and focuses its field), and for a signed-in
// climber "New route" and the route generator. Padded by the page's side padding, 16 on top and 8
// below.
class WallDetailTitleRow : public QWidget {
    Q_OBJECT
public:
    WallDetailTitleRow(RouteSearchController* search, std::function<void()> onNewRoute, std::function<void()> onGenerator,
                       QWidget* parent = nullptr);

    void setSidePadding(double sidePadding);
    void setSignedIn(bool signedIn);

    StyledText* title() const { return title_; }
    HitArea* searchButton() const { return search_; }
    VrexSoftButton* newRouteButton() const { return newRoute_; }
    HitArea* generatorButton() const { return generator_; }

private:
    QPointer<RouteSearchController> controller_;
    QHBoxLayout* row_ = nullptr;
    StyledText* title_ = nullptr;
    HitArea* search_ = nullptr;
    VrexSoftButton* newRoute_ = nullptr;
    QWidget* generatorGap_ = nullptr;
    HitArea* generator_ = nullptr;
};

}  // namespace vrex
