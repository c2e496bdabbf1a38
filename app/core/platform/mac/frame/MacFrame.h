#pragma once

#include "core/platform/mac/frame/MacMenuBinder.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace vrex {

class MacDragArea;
class MacSidebar;

namespace macFrameMetrics {
inline constexpr int sidebarWidth = 232;
inline constexpr int maxContentWidth = 4000;
// Without the side bar the content starts below the window's title bar buttons.
inline constexpr int topInsetWithoutShell = 28;
inline constexpr int dragStripHeight = 22;
}  // namespace macFrameMetrics

// Where the parts of the frame go in a window of that size.
struct MacFrameGeometry {
    QRect sidebar;    // empty without the shell
    QRect layer;      // the background right of the side bar
    QRect content;    // the content column, centred in the layer
    QRect dragStrip;  // the invisible strip along the top, right of the side bar

    bool operator==(const MacFrameGeometry&) const = default;
};

// The side bar (232 wide) while the shell is shown; right of it the background layer holding the
// content column, as wide as the rest but at most 4000 and never below 0, centred; the column
// starts 28 lower without the shell; the drag strip, 22 high, runs along the top right of the side
// bar.
MacFrameGeometry macFrameGeometry(QSize available, bool shellShown);

// The frame around all application content: while the tabbed main shell is shown, the side bar
// with the navigation and the user, the content marked as the desktop layout; a centred content
// column of bounded width on the page background (the view that width rules measure); an invisible
// strip along the top that moves and zooms the window (clicks still reach the content under it);
// and the menu binder around everything.
class MacFrame : public QWidget {
    Q_OBJECT
public:
    explicit MacFrame(QWidget* content, MacUpdateChecks checks = {}, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    MacMenuBinder* binder() const { return binder_; }
    // The content's column, the side bar (none while the shell is not shown) and the drag strip.
    QWidget* contentColumn() const { return column_; }
    MacSidebar* sidebar() const { return sidebar_; }
    MacDragArea* dragStrip() const { return dragStrip_; }
    bool shellShown() const { return shellShown_; }
    const MacFrameGeometry& frameGeometry() const { return geometry_; }

private:
    void setShellShown(bool shown);
    void layOut();

    QPointer<QWidget> content_;
    MacMenuBinder* binder_ = nullptr;
    QWidget* stage_ = nullptr;
    QWidget* layer_ = nullptr;
    QWidget* column_ = nullptr;
    MacSidebar* sidebar_ = nullptr;
    MacDragArea* dragStrip_ = nullptr;
    bool shellShown_ = false;
    MacFrameGeometry geometry_;
};

// What the root application object places around the routed page and the upload status overlay:
// that content inside MacFrame, so the frame encloses every page, the sign-in pages included.
class DesktopFrame : public QWidget {
    Q_OBJECT
public:
    explicit DesktopFrame(QWidget* content, MacUpdateChecks checks = {}, QWidget* parent = nullptr);

    MacFrame* frame() const { return frame_; }

private:
    MacFrame* frame_;
};

}  // namespace vrex
