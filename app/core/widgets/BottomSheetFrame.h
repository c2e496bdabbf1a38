#pragma once

// The one frame of a bottom sheet: the surface (rounded at the top, square at the window's edge,
// with an optional border), the drag handle, the content placed below the handle and scrolling when
// the window is lower, and the router's options to show it. A sheet derives from it and states its
// look as a BottomSheetStyle value; everything a style leaves alone is the kit's sheet.
#include "core/theme/AppTheme.h"
#include "platform/router/ModalRoute.h"

#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class FittedScrollArea;
class SheetDragHandle;

namespace bottomSheetMetrics {
inline constexpr double topRadius = 24;
inline constexpr int handleTop = 10;
inline constexpr QSize handleSize{40, 4};
inline constexpr int handleGap = 16;
inline constexpr double handleOpacity = 0.45;
inline constexpr int paddingH = 20;
inline constexpr int paddingBottom = 20;
}  // namespace bottomSheetMetrics

// A sheet the user resizes: its height a share of the window's, opening at `openShare`, dragged by
// its handle (or stepped by `keyStep` with Up and Down on the focused handle; a click, Enter or
// Space toggles between the tallest and the opening height) between `minShare` and `maxShare`,
// whatever its content's height; the content scrolls inside.
struct BottomSheetDrag {
    double minShare = 0.4;
    double openShare = 0.85;
    double maxShare = 0.95;
    double keyStep = 0.05;
};

struct BottomSheetStyle {
    // 0: the router's own width limit.
    int maxWidth = 0;
    // At most this share of the window's height; the rest scrolls. None: the content's height.
    std::optional<double> maxHeightShare;
    double topRadius = bottomSheetMetrics::topRadius;
    int handleTop = bottomSheetMetrics::handleTop;
    QSize handleSize = bottomSheetMetrics::handleSize;
    int handleGap = bottomSheetMetrics::handleGap;
    std::function<QColor(const AppTheme&)> surface = [](const AppTheme& t) { return t.colors.surface; };
    std::function<QColor(const AppTheme&)> handle = [](const AppTheme& t) {
        return withOpacity(t.colors.textMuted, bottomSheetMetrics::handleOpacity);
    };
    // A border along the top and the sides (none when 0).
    double borderWidth = 0;
    std::function<QColor(const AppTheme&)> border = [](const AppTheme& t) { return t.colors.border; };
    // A click on the dimmed area closes the sheet without a result.
    bool dismissible = true;
    // None: the sheet is as high as its content (up to maxHeightShare) and cannot be dragged.
    std::optional<BottomSheetDrag> drag;

    // Where the content starts: below the handle and its gap.
    int contentTop() const { return handleTop + handleSize.height() + handleGap; }
};

class BottomSheetFrame : public QWidget {
    Q_OBJECT
public:
    explicit BottomSheetFrame(BottomSheetStyle style = {}, QWidget* parent = nullptr);

    const BottomSheetStyle& sheetStyle() const { return style_; }
    // The options that show a sheet of this style (the sheet draws its own surface and handle).
    static router::SheetOptions sheetOptions(const BottomSheetStyle& style);

    // Places the body below the handle in a fitted scroll area. Without a body the sheet lays out
    // its content itself, from sheetStyle().contentTop() down.
    void setBody(QWidget* body);
    FittedScrollArea* bodyScroll() const { return scroll_; }

    // A resizable sheet's share of the window's height, and its handle (none for a fixed sheet).
    double heightShare() const { return share_; }
    // Kept within the style's limits; the sheet takes the new height at once.
    void setHeightShare(double share);
    SheetDragHandle* dragHandle() const { return handle_; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A click on the sheet is not a click on the dimmed area behind it.
    void mousePressEvent(QMouseEvent* event) override;

private:
    int windowHeight() const;

    BottomSheetStyle style_;
    FittedScrollArea* scroll_ = nullptr;
    SheetDragHandle* handle_ = nullptr;
    double share_ = 0;
    double dragStartShare_ = 0;
};

}  // namespace vrex
