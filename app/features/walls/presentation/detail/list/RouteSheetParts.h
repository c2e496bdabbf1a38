#pragma once

// The pieces the sort and filter sheets of a wall's route list share: the sheet frame with its
// header (an icon in a lightly accented box and the title) and divider, and the option rows.
#include "core/widgets/BottomSheetFrame.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "features/walls/domain/detail/RouteListModes.h"

#include <QString>

#include <any>
#include <functional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class StyledText;

namespace routeSheetMetrics {
inline constexpr QSize handleSize{36, 4};
inline constexpr int paddingH = 20;
inline constexpr int headerBoxSize = 36;
inline constexpr double headerBoxRadius = 10;
inline constexpr double headerBoxOpacity = 0.12;
inline constexpr int headerIconSize = 20;
inline constexpr int headerGap = 12;
inline constexpr double titleSize = 18;
inline constexpr int titleWeight = 700;
inline constexpr int headerBottom = 12;
inline constexpr int dividerTop = 0;
inline constexpr int listTop = 6;
// The space under the last row: the system's bottom inset (none on the desktop) plus 12.
inline constexpr int bottomSpace = 12;
inline constexpr int rowHeight = 56;
inline constexpr int rowIconBox = 36;
inline constexpr double rowIconRadius = 10;
inline constexpr int rowIconSize = 20;
inline constexpr double selectedBoxOpacity = 0.15;
inline constexpr double idleBoxOpacity = 0.60;
inline constexpr int rowGap = 14;
inline constexpr double labelSize = 15;
inline constexpr int selectedWeight = 700;
inline constexpr int idleWeight = 500;
inline constexpr int checkSize = 22;
inline constexpr double rowRadius = 12;
}  // namespace routeSheetMetrics

// One choice of a sheet: the icon box (brand tint with the accent icon when selected, else the
// background at 60 % with the secondary text colour), the label in 15 (accent and bold when
// selected), and a filled check circle when selected. A click, Enter or Space runs the action.
class RouteSheetOption : public KeyTapDetector {
    Q_OBJECT
public:
    bool isSelected() const { return selected_; }
    const QString& label() const { return label_; }
    Glyph glyph() const { return glyph_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    RouteSheetOption(Glyph glyph, bool selected, std::function<void()> onTap, QWidget* parent);
    void setLabel(QString label);
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
    bool selected_;
    QString label_;
};

class RouteSortOption : public RouteSheetOption {
    Q_OBJECT
public:
    RouteSortOption(RouteListSort mode, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);
    RouteListSort mode() const { return mode_; }

private:
    RouteListSort mode_;
};

class RouteFilterOption : public RouteSheetOption {
    Q_OBJECT
public:
    RouteFilterOption(RouteListFilter mode, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);
    RouteListFilter mode() const { return mode_; }

private:
    RouteListFilter mode_;
};

// The frame of both sheets: the kit's bottom sheet with a 36 × 4 handle, the header and a divider;
// the sheet adds its rows to rows(). Tab goes round the sheet's own controls.
class RouteListSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    StyledText* title() const { return title_; }

protected:
    RouteListSheet(Glyph glyph, QWidget* parent);
    void setTitle(const QString& title);
    // Adds a row under the header: a control, or a divider.
    void addRow(QWidget* row);
    void addDivider();
    // A control inside a row that Tab reaches.
    void addFocusable(QWidget* control) { focusOrder_.push_back(control); }
    void finish();
    // Closes the sheet with the value.
    void close(std::any value);
    bool focusNextPrevChild(bool next) override;

private:
    QVBoxLayout* column_ = nullptr;
    StyledText* title_ = nullptr;
    std::vector<QWidget*> focusOrder_;
};

}  // namespace vrex
