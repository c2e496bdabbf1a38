#pragma once

#include "core/widgets/KeyTapDetector.h"
#include "features/competitions/domain/CompetitionBoulder.h"

#include <QPoint>
#include <QWidget>

#include <functional>

namespace vrex {

class CompBoulderRowFace;
class HitArea;
class VrexCard;

namespace compBoulderRowMetrics {
inline constexpr int handleSize = 22;
inline constexpr int handleWidth = 28;
inline constexpr int gap = 10;
inline constexpr int buttonSize = 40;
inline constexpr int iconSize = 20;
inline constexpr QMargins padding{10, 10, 6, 10};
inline constexpr QMargins cardMargin{2, 1, 2, 3};
}  // namespace compBoulderRowMetrics

// What a row tells its list: the row's handle was pressed, moved or let go at a point of the
// screen; the row asks to move one place (Ctrl+Up / Ctrl+Down); its edit or delete button.
struct CompBoulderRowActions {
    std::function<void(QPoint)> dragStart;
    std::function<void(QPoint)> dragMove;
    std::function<void(QPoint)> dragEnd;
    std::function<void(bool up)> step;
    std::function<void()> edit;
    std::function<void()> remove;
};

// The handle a row is dragged by: the drag-indicator icon in the muted colour; the drag starts on
// the press.
class CompBoulderDragHandle : public QWidget {
    Q_OBJECT
public:
    explicit CompBoulderDragHandle(const CompBoulderRowActions* actions, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const CompBoulderRowActions* actions_;
    bool dragging_ = false;
};

// One boulder of the organiser's list, on a card: the drag handle, its position, the name with
// "Unfinished" below while it is incomplete, a line with the grade (in the user's scale), the
// photo count and the pin mark, then the edit and delete buttons. Shown again in place for each
// new value, so the focus stays on it. The row itself is a tap target that edits (click, Enter or
// Space) and moves with Ctrl+Up / Ctrl+Down, also from its buttons.
class CompBoulderRow : public KeyTapDetector {
    Q_OBJECT
public:
    CompBoulderRow(CompBoulderRowActions actions, QWidget* parent = nullptr);

    void display(const CompetitionBoulder& boulder, int position);
    const CompetitionBoulder& boulder() const { return boulder_; }
    int position() const { return position_; }

    CompBoulderDragHandle* handle() const { return handle_; }
    HitArea* editButton() const { return edit_; }
    HitArea* deleteButton() const { return delete_; }
    CompBoulderRowFace* face() const { return face_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showTexts();

    CompBoulderRowActions actions_;
    CompetitionBoulder boulder_;
    int position_ = 0;
    bool displayed_ = false;
    VrexCard* card_;
    CompBoulderDragHandle* handle_;
    CompBoulderRowFace* face_;
    HitArea* edit_;
    HitArea* delete_;
};

}  // namespace vrex
