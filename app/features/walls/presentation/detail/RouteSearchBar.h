#pragma once

#include "core/widgets/EasedHeight.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

class QGraphicsOpacityEffect;
class QLineEdit;

namespace vrex {

class HitArea;
class RouteSearchController;

namespace routeSearchBarMetrics {
inline constexpr int topPadding = 14;
inline constexpr int fieldHeight = 48;
inline constexpr double radius = 16;
inline constexpr int iconSize = 20;
inline constexpr int leadingPadding = 14;
inline constexpr int iconGap = 10;
inline constexpr int buttonSize = 40;
inline constexpr int trailingPadding = 4;
inline constexpr int textSize = 15;
inline constexpr std::chrono::milliseconds fadeIn{520};
inline constexpr std::chrono::milliseconds resize{420};
}  // namespace routeSearchBarMetrics

// The wall page's route search field under the header, following its controller: no height while
// the search is hidden; shown, the field (hint "Search routes…", a search icon in front, at the end
// "Clear" while it holds text, else "Close search") padded by the page's side padding and 14 on
// top, fading in over 520 ms; each change between the two eases the height over 420 ms (ease in and
// out, cubic), anchored at the top so the page below slides. Escape in the field does what its
// button does. Typing sets the controller's query; the field follows the controller's.
class RouteSearchBar : public QWidget {
    Q_OBJECT
public:
    RouteSearchBar(RouteSearchController* controller, double sidePadding, QWidget* parent = nullptr);
    ~RouteSearchBar() override;

    void setSidePadding(double sidePadding);
    double sidePadding() const { return side_; }

    QWidget* field() const;
    QLineEdit* input() const { return input_; }
    HitArea* closeButton() const { return button_; }
    // The field's opacity as drawn now (0 .. 1).
    double fieldOpacity() const;
    // What the button does now: clear the query (true) or close the search (false).
    bool buttonClears() const;
    // The button's action: clear while the field holds text, else close.
    void pressButton();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Field;

    void follow();
    void place();
    void showLabels();

    QPointer<RouteSearchController> controller_;
    double side_;
    bool shown_ = false;
    Field* field_ = nullptr;
    QLineEdit* input_ = nullptr;
    HitArea* button_ = nullptr;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    EasedHeight height_;
    motion::AnimationController fade_{routeSearchBarMetrics::fadeIn};
    ListenerHandle fadeListener_;
};

}  // namespace vrex
