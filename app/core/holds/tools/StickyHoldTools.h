#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <chrono>

class QGraphicsOpacityEffect;
class QScrollArea;

namespace vrex {

class EdgeFade;
class HoldToolBar;
class HoldTypeSelector;
class KeyTapDetector;

namespace stickyHoldToolsMetrics {
// Below the top line.
inline constexpr int topGap = 8;
inline constexpr int minHeight = 40;
// An inline control whose top is lower than the page's height less this counts as below the window.
inline constexpr int bottomSlack = 40;
// Hidden, the panel lies this many of its heights above its place.
inline constexpr double slideFactor = 1.2;
inline constexpr std::chrono::milliseconds slide{220};
inline constexpr std::chrono::milliseconds fade{150};
inline constexpr std::chrono::milliseconds fold{220};
inline constexpr double radius = 12;
inline constexpr double borderWidth = 1;
inline constexpr double surfaceOpacity = 0.5;
inline constexpr int padding = 4;
// Between the type chips and the tool strip.
inline constexpr int gap = 8;
inline constexpr int arrowIcon = 24;
inline constexpr double arrowSplash = 18;
inline constexpr int arrowButton = 36;
}  // namespace stickyHoldToolsMetrics

// Where an inline control lies against the visible part of the page: above the top line (it has
// gone up under the app bar), below the window, or in between (also: not laid out).
enum class StickyAnchorPlace { above = -1, within = 0, below = 1 };

struct StickyHoldToolsOptions {
    // The form's scroller, watched for every scroll.
    QScrollArea* scrollArea = nullptr;
    // The inline type chooser and tool strip of the form (not owned).
    QWidget* typeAnchor = nullptr;
    QWidget* toolsAnchor = nullptr;
    // The lower edge of the app bar, from the top of the page the panel floats over.
    double topLine = 56;
    double sidePadding = 12;
    // The floating copies (taken over): a compact type chooser and an unframed tool strip, wired
    // by the host to the same state as the inline ones.
    HoldTypeSelector* typeSelector = nullptr;
    HoldToolBar* toolBar = nullptr;
};

// The floating copy of a form's hold type chooser and tool strip. It shows, under the app bar,
// while the inline type chips have scrolled up out of sight: with the tool strip too while the
// inline strip is still below the window (a tall photo fills it), with the type chips only once
// the inline strip is in the window, and not at all once the inline strip has gone up as well.
// Created as a child of the page it floats over, it places itself there (the host raises nothing).
// Its up arrow folds the panel to a small down arrow that opens it again; the fold stays while
// the panel is hidden.
class StickyHoldTools : public QWidget {
    Q_OBJECT
public:
    StickyHoldTools(StickyHoldToolsOptions options, QWidget* page);
    ~StickyHoldTools() override;

    // The form's scroller changed: listens to the new one.
    void setScrollArea(QScrollArea* scrollArea);
    void setTopLine(double topLine);
    void setSidePadding(double sidePadding);

    bool showTypes() const { return showTypes_; }
    bool showTools() const { return showTools_; }
    bool isOpen() const { return open_; }
    // Shown (or showing): either part is on.
    bool panelVisible() const { return showTypes_ || showTools_; }
    void setOpen(bool open);

    // Where the control lies in the page (see StickyAnchorPlace).
    static StickyAnchorPlace placeOf(const QWidget* anchor, const QWidget* page, double topLine);
    // Decides again whether to show (runs on every scroll).
    void check();

    EdgeFade* scroller() const { return scroller_; }
    KeyTapDetector* foldButton() const { return fold_; }
    KeyTapDetector* unfoldButton() const { return unfold_; }
    QWidget* panel() const { return panel_; }
    QWidget* unfoldPlate() const { return plate_; }
    HoldTypeSelector* typeSelector() const { return options_.typeSelector; }
    HoldToolBar* toolBar() const { return options_.toolBar; }
    // The panel's full height.
    int naturalHeight() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyContent();
    void animateVisibility();
    void hideWhenGone();
    void relayout();

    StickyHoldToolsOptions options_;
    QPointer<QScrollArea> scrollArea_;
    QPointer<QWidget> typeAnchor_;
    QPointer<QWidget> toolsAnchor_;
    QMetaObject::Connection scrolling_;
    QMetaObject::Connection ranging_;
    bool showTypes_ = false;
    bool showTools_ = false;
    bool open_ = true;

    QWidget* panel_ = nullptr;
    QWidget* inner_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* contentGap_ = nullptr;
    EdgeFade* scroller_ = nullptr;
    KeyTapDetector* fold_ = nullptr;
    QWidget* plate_ = nullptr;
    KeyTapDetector* unfold_ = nullptr;
    QGraphicsOpacityEffect* opacity_ = nullptr;

    motion::AnimationController slide_{stickyHoldToolsMetrics::slide};
    motion::AnimationController fade_{stickyHoldToolsMetrics::fade};
    motion::AnimationController folding_{stickyHoldToolsMetrics::fold};
    ListenerHandle slideTicks_;
    ListenerHandle fadeTicks_;
    ListenerHandle foldTicks_;
};

}  // namespace vrex
