#pragma once

// The sheet in which the meetup editor's place is picked from the walls and outdoor areas the user
// can see: the title with the close button, the search field, and the two groups (favourites
// first) in a list that makes only the rows near its view. It opens at 80 % of the window's height;
// its handle drags it up to 95 %, or down until it closes, and a drag on the list moves the sheet
// and the list together. A row (a click, or Enter or Space on the
// row the arrow keys or Tab moved to) closes it with that wall; the close button and Escape close
// it without one. Needs a ProviderScope above it and is closed through its navigator.
#include "core/widgets/controls/PickerSheet.h"
#include "features/invites/domain/WallPlaceGroups.h"
#include "features/invites/presentation/place/WallPlaceSheetLayout.h"

#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vrex::providers {
class Consumer;
class WidgetRef;
}

namespace vrex {

class HitArea;
class StyledText;
class VirtualizedList;
class VrexSearchField;
class WallPlaceHeading;
class WallPlaceRow;

class WallPlaceSheet : public PickerSheet {
    Q_OBJECT
public:
    explicit WallPlaceSheet(QWidget* parent = nullptr);
    ~WallPlaceSheet() override;

    const QString& query() const { return query_; }
    const WallPlaceIndex& index() const { return index_; }
    const WallPlaceGroups& groups() const { return groups_; }
    const WallPlaceListLayout& listLayout() const { return layout_; }
    // "Nothing found" stands in place of the list.
    bool showsNothingFound() const;
    QString nothingFoundText() const;
    QString titleText() const;

    HitArea* closeButton() const { return close_; }
    VirtualizedList* list() const { return list_; }
    // The rows and headings made now, in list order.
    std::vector<WallPlaceRow*> rows() const;
    std::vector<WallPlaceHeading*> headings() const;
    // The list item the keyboard is on; -1 for none.
    int currentItem() const { return current_; }
    double heightShare() const { return share_; }

    // Closes the sheet with the wall of the list item; nothing for a heading.
    void pickItem(int item);
    // Closes the sheet without a wall.
    void dismiss();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab stay within the sheet: the field, the list, the close button.
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void build(providers::WidgetRef& ref);
    void setQuery(const QString& text);
    // Groups and lays the list out again; the keyboard stays on currentWall when it is still listed.
    void regroup(const QString& currentWall = QString());
    QString currentWallId() const;
    void placeList();
    QWidget* makeItem(int item, QWidget* spare);
    void fillItem(QWidget* widget, int item);
    void setCurrent(int item);
    // The next wall item after (step 1) or before (step -1) the current one; -1 at the end.
    int nextWallItem(int from, int step) const;
    int firstWallItem() const;
    int lastWallItem() const;
    bool handleListKey(QKeyEvent* event);
    bool handleFieldKey(QKeyEvent* event);
    int areaHeight() const;
    void setShare(double share);
    // A press on the list that may become a drag of the sheet and the list; answers whether the
    // event was taken.
    bool handleListMouse(QObject* watched, QEvent* event);
    void releaseSheet();

    QString query_;
    WallPlaceIndex index_;
    QSet<QString> pinned_;
    WallPlaceViewer viewer_;
    WallPlaceGroups groups_;
    WallPlaceListLayout layout_;
    int current_ = -1;
    double share_ = wallPlaceSheetMetrics::openShare;
    // A drag of the handle: where it started (global y) and the share then.
    std::optional<double> dragStartY_;
    double dragStartShare_ = 0;
    // A press on the list: where it started and was last (global y), and whether it drags.
    struct ListPress {
        double startY = 0;
        double lastY = 0;
        bool dragging = false;
    };
    std::optional<ListPress> listPress_;

    QWidget* header_ = nullptr;
    StyledText* title_ = nullptr;
    HitArea* close_ = nullptr;
    VrexSearchField* field_ = nullptr;
    VirtualizedList* list_ = nullptr;
    providers::Consumer* consumer_ = nullptr;
    bool closing_ = false;
};

}  // namespace vrex
