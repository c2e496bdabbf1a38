#pragma once

// The one picker sheet: a bottom sheet in which one thing is chosen from a list (a person, a
// route's author, a wall). From the top: an optional title, an optional search field focused when
// the sheet first shows, the state in place of the rows (a loader, a text such as "Nobody found",
// a retry button), and the rows, scrolling. The owner gives the look as a value, makes its own rows
// and says what is shown (showLoading, showMessage, showRows); with `keyboardRows` the arrow keys
// in the field move the current row and Enter picks it. Its layout lives on an inner widget: one on
// the sheet itself would answer the frame's height questions in place of the sheet's own.
#include "core/widgets/BottomSheetFrame.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/StyledText.h"

#include <QMargins>
#include <QString>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class ActionButton;
class VrexSearchField;

struct PickerSheetLook {
    // Around the title; the title's style. Without a title style the sheet has no title.
    QMargins titleMargins;
    std::function<TextStyle(const AppTheme&)> titleStyle;
    // Whether the sheet searches; around the field; the field's fill (none: the field's own).
    bool search = true;
    QMargins fieldMargins;
    std::function<QColor(const AppTheme&)> fieldFill;
    // The state in place of the rows: around a message and around the loader, between its parts,
    // whether it is centred in the room it is given (else as high as it needs), the message's style.
    QMargins messageMargins;
    QMargins loadingMargins;
    int stateSpacing = 0;
    bool stateCentred = false;
    std::function<TextStyle(const AppTheme&)> messageStyle;
    // The loader (none for a sheet that never loads): the app's climber of this size, or with
    // `ringStroke` a progress ring.
    bool loader = true;
    int loaderSize = 56;
    double ringStroke = 0;
    // A retry button under the message (while loading and after a failure), with its icon size.
    bool retry = false;
    int retryIconSize = 18;
    // Around the rows, and whether they gather at the top of a taller list.
    QMargins rowsMargins;
    bool rowsAtTop = false;
    // The arrow keys in the field move the current row, Enter picks it.
    bool keyboardRows = false;
};

struct PickerSheetNames {
    QString sheet;
    QString title;
    QString field;
    QString message;
    QString list;
    QString retry;
};

class PickerSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    PickerSheet(BottomSheetStyle style, PickerSheetLook look, const PickerSheetNames& names, QWidget* parent = nullptr);
    ~PickerSheet() override;

    StyledText* titleText() const { return title_; }
    // None without a search.
    VrexSearchField* searchField() const { return field_; }
    ActionButton* retryButton() const { return retry_; }
    QScrollArea* rowList() const { return list_; }

    // What shows in place of the rows: the loader (with a text under it), or a message; the retry
    // button (with look.retry) while loading and with `offerRetry`.
    void showLoading(const QString& text = QString());
    void showMessage(const QString& text, bool offerRetry = false);
    // The owner's own header above the field (a title with a close button), in place of the title.
    void setHeader(QWidget* header);
    // The owner's own list (a virtualised one) in place of the kit's rows; showList shows it.
    void setList(QWidget* list);
    void showList();

    // The parent to make rows in (they read the catalogue and theme of their place as they are made).
    QWidget* rowsParent() const { return rowsBox_; }
    // The rows, in order (the sheet owns them); the old ones go.
    void showRows(std::vector<QWidget*> rows);
    // The message shown now; empty while loading or with rows.
    QString messageText() const;
    bool showsRows() const;
    const std::vector<QWidget*>& rowWidgets() const { return rows_; }

    // The current row of the keyboard, -1 for none; moving it marks the rows (markCurrent).
    int currentRow() const { return current_; }
    void moveCurrent(int step);
    void setMarkCurrent(std::function<void(QWidget* row, bool current)> mark) { markCurrent_ = std::move(mark); }
    void setOnPickRow(std::function<void(int row)> pick) { pickRow_ = std::move(pick); }
    void setOnRetry(std::function<void()> retry) { onRetry_ = std::move(retry); }

    // The title and the field's block, as high as at this width.
    int topHeightForWidth(int width) const;
    int messageHeightForWidth(int width) const;
    const PickerSheetLook& look() const { return look_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The column of the inner widget, for a sheet that adds its own parts.
    QVBoxLayout* column() const { return column_; }
    // The owner's size changed with what it shows (a sheet as high as its content asks again).
    virtual void shownChanged() {}

private:
    bool handleRowKey(QKeyEvent* event);
    void showState(bool loading, const QString& text, bool offerRetry);

    PickerSheetLook look_;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* top_ = nullptr;
    StyledText* title_ = nullptr;
    VrexSearchField* field_ = nullptr;
    QWidget* stateBox_ = nullptr;
    QWidget* loader_ = nullptr;
    StyledText* message_ = nullptr;
    ActionButton* retry_ = nullptr;
    PlainScrollArea* list_ = nullptr;
    QWidget* shownList_ = nullptr;
    QWidget* rowsBox_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<QWidget*> rows_;
    int current_ = -1;
    std::function<void(QWidget*, bool)> markCurrent_;
    std::function<void(int)> pickRow_;
    std::function<void()> onRetry_;
    bool focusedOnce_ = false;
};

}  // namespace vrex
