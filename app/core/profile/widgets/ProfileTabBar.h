#pragma once

#include "core/widgets/KeyTapDetector.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <span>
#include <vector>

class QStackedWidget;

namespace vrex {

namespace profileTabBarMetrics {
inline constexpr int height = 46;
inline constexpr double indicatorHeight = 3;
inline constexpr double indicatorRadius = 1.5;
inline constexpr int labelWeight = 700;
// Room kept free at each side of a label before it is scaled down to fit.
inline constexpr double labelInset = 4;
}  // namespace profileTabBarMetrics

// The profile's tabs in one row of equal parts: the labels on one line (scaled down when a tab is
// too narrow), the chosen one in the accent colour over a bar in the brand blue. Click a tab, or Left and Right while one has the focus.
class ProfileTabBar : public QWidget {
    Q_OBJECT
public:
    explicit ProfileTabBar(std::function<void(int)> onChanged, QWidget* parent = nullptr);

    void setLabels(const QStringList& labels);
    int currentIndex() const { return current_; }
    // Chooses a tab (as a tap would) and tells the owner.
    void setCurrentIndex(int index);
    QWidget* tab(int index) const;
    // The margins at both sides (the content side margins on a wide window).
    void setSideMargin(int margin);
    // The bar's fixed height (profileTabBarMetrics::height unless told).
    void setBarHeight(int height);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    std::function<void(int)> onChanged_;
    std::vector<KeyTapDetector*> tabs_;
    QStringList labels_;
    int current_ = 0;
    int side_ = 0;
    int height_ = profileTabBarMetrics::height;
};

// A tabbed profile page's frame: the bar above a stack of holders, each an empty column its tab
// fills. Makes the holders into `holders` and returns the stack.
QStackedWidget* layOutTabbedPage(QWidget* page, QWidget* bar, std::span<QWidget*> holders);

}  // namespace vrex
