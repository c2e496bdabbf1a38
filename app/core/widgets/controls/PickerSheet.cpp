/*
 * Builds the sheet as one column of a top block, a state block and a list, and shows either the
 * state or the list. showLoading and showMessage go through showState, which drops the rows and
 * hides the list; showRows takes new rows, lays them out and ends in showList, which hides the
 * state. Both ways end in shownChanged, so a subclass can react to the new content. Key presses
 * arrive through the field's event filter or keyPressEvent and meet in handleRowKey, which moves
 * current_ or calls the pick callback.
 */
#include "core/widgets/controls/PickerSheet.h"

#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/Icons.h"
#include "core/widgets/controls/SearchField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

PickerSheet::PickerSheet(BottomSheetStyle style, PickerSheetLook look, const PickerSheetNames& names, QWidget* parent)
    : BottomSheetFrame(std::move(style), parent), look_(std::move(look))
{
    setObjectName(names.sheet);
    setAttribute(Qt::WA_TranslucentBackground);
    body_ = new QWidget(this);
    body_->setAttribute(Qt::WA_TranslucentBackground);
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(0, sheetStyle().contentTop(), 0, 0);
    column_->setSpacing(0);

    // The title and the field: one block, so the owner can ask how high it is at a width.
    if (look_.titleStyle || look_.search) {
        top_ = new QWidget(body_);
        top_->setAttribute(Qt::WA_TranslucentBackground);
        auto* topColumn = new QVBoxLayout(top_);
        topColumn->setContentsMargins(0, 0, 0, 0);
        topColumn->setSpacing(0);
        if (look_.titleStyle) {
            title_ = new StyledText(QString(), look_.titleStyle, top_);
            title_->setObjectName(names.title);
            auto* titleRow = new QVBoxLayout;
            titleRow->setContentsMargins(look_.titleMargins);
            titleRow->addWidget(title_);
            topColumn->addLayout(titleRow);
        }
        if (look_.search) {
            field_ = new VrexSearchField(QString(), top_);
            field_->setObjectName(names.field);
            if (look_.fieldFill) field_->setFillOf(look_.fieldFill);
            // The line edit inside the field gets the keys first, so the filter sits there and can
            // take the arrows before the edit does.
            field_->input()->installEventFilter(this);
            // Whatever gives the sheet the focus gives it to the field.
            setFocusPolicy(Qt::StrongFocus);
            setFocusProxy(field_);
            auto* fieldRow = new QVBoxLayout;
            fieldRow->setContentsMargins(look_.fieldMargins);
            fieldRow->addWidget(field_);
            topColumn->addLayout(fieldRow);
        }
        column_->addWidget(top_);
    }

    stateBox_ = new QWidget(body_);
    auto* state = new QVBoxLayout(stateBox_);
    state->setContentsMargins(look_.messageMargins);
    state->setSpacing(look_.stateSpacing);
    if (look_.stateCentred) state->addStretch(1);
    // A stroke above 0 picks the ring, a stroke of 0 the climber. With look_.loader off, loader_
    // stays null, and showState checks for that.
    if (look_.loader && look_.ringStroke > 0) {
        loader_ = new ProgressRing(look_.loaderSize, look_.ringStroke, std::nullopt, stateBox_);
    } else if (look_.loader) {
        loader_ = new ClimberLoader(look_.loaderSize, std::nullopt, stateBox_);
    }
    // When centred, the stretches above and below do the vertical part, so the loader needs only
    // the horizontal one.
    if (loader_) state->addWidget(loader_, 0, look_.stateCentred ? Qt::AlignHCenter : Qt::AlignCenter);
    message_ = new StyledText(QString(), look_.messageStyle, stateBox_);
    message_->setObjectName(names.message);
    message_->setAlignment(Qt::AlignHCenter);
    state->addWidget(message_);
    if (look_.retry) {
        // onRetry_ is read at the press, not now, so setOnRetry may be called or changed after the
        // sheet is made.
        retry_ = new ActionButton(QString(), [this] { if (onRetry_) onRetry_(); },
                                  [](const AppTheme& t) { return t.outlinedButton; }, stateBox_);
        retry_->setObjectName(names.retry);
        retry_->setIcon(glyphIcon(Glyph::refresh), look_.retryIconSize);
        state->addWidget(retry_, 0, Qt::AlignHCenter);
    }
    if (look_.stateCentred) state->addStretch(1);
    column_->addWidget(stateBox_, look_.stateCentred ? 1 : 0);

    list_ = new PlainScrollArea(body_);
    list_->setObjectName(names.list);
    // The keys of a keyboard list come from the field.
    if (look_.keyboardRows) list_->setFocusPolicy(Qt::NoFocus);
    rowsBox_ = new QWidget;
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(look_.rowsMargins);
    rowsLayout_->setSpacing(0);
    // The stretch stays the last item and soaks up the spare height, which keeps the rows together
    // at the top. showRows relies on it being last.
    if (look_.rowsAtTop) rowsLayout_->addStretch(1);
    list_->setWidget(rowsBox_);
    column_->addWidget(list_, 1);
    shownList_ = list_;
    // With a factor of 0 this takes spare height only when nothing with a factor shows: a state
    // that isn't centred then stays under the top block while the list is hidden.
    column_->addStretch(0);

    watchTheme(this, [this](const AppTheme&) { update(); });
    // The sheet starts out loading. In a constructor the virtual call to shownChanged reaches the
    // empty version of this class, not a subclass's override.
    showState(true, QString(), false);
}

PickerSheet::~PickerSheet() = default;

void PickerSheet::showState(bool loading, const QString& text, bool offerRetry)
{
    // The rows are deleted at once, so row pointers kept by the owner are invalid after this, and
    // current_ has to go back to -1 with them.
    for (QWidget* row : rows_) delete row;
    rows_.clear();
    current_ = -1;
    stateBox_->layout()->setContentsMargins(loading ? look_.loadingMargins : look_.messageMargins);
    if (loader_) loader_->setVisible(loading);
    message_->setText(text);
    message_->setVisible(!text.isEmpty());
    if (retry_) retry_->setVisible(loading || offerRetry);
    stateBox_->setVisible(true);
    shownList_->setVisible(false);
    // Called last, so an override that measures the sheet sees the final visibility of all parts.
    shownChanged();
}

void PickerSheet::showLoading(const QString& text)
{
    showState(true, text, false);
}

void PickerSheet::showMessage(const QString& text, bool offerRetry)
{
    showState(false, text, offerRetry);
}

void PickerSheet::showRows(std::vector<QWidget*> rows)
{
    // The new rows must be other widgets than the ones shown now, since those are deleted before
    // the new ones are placed.
    for (QWidget* row : rows_) delete row;
    rows_ = std::move(rows);
    current_ = -1;
    if (!rowsLayout_) return;
    // Deleted rows have left the layout by now. With rowsAtTop just the stretch remains, so count
    // is 1 and end is 0: three rows go in at 0, 1 and 2 and the stretch moves to 3.
    const int end = look_.rowsAtTop ? rowsLayout_->count() - 1 : rowsLayout_->count();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->setParent(rowsBox_);
        rowsLayout_->insertWidget(end + static_cast<int>(i), rows_[i]);
    }
    showList();
}

QString PickerSheet::messageText() const
{
    // isVisibleTo asks whether a part would show if the sheet did, so the answer also holds before
    // the sheet is on screen. A text under the loader is returned too.
    return stateBox_->isVisibleTo(this) && message_->isVisibleTo(this) ? message_->text() : QString();
}

bool PickerSheet::showsRows() const
{
    return shownList_->isVisibleTo(this);
}

void PickerSheet::setHeader(QWidget* header)
{
    // Without a title style and a search there is no top block; the header is then not taken over
    // and stays with the caller.
    if (!top_ || !header) return;
    header->setParent(top_);
    static_cast<QVBoxLayout*>(top_->layout())->insertWidget(0, header);
}

void PickerSheet::setList(QWidget* list)
{
    if (!list) return;
    // The new list takes the old one's place in the column and its visibility, so a sheet that is
    // loading goes on showing the loader until showList.
    const int at = column_->indexOf(list_);
    list->setParent(body_);
    column_->insertWidget(at, list, 1);
    list->setVisible(list_->isVisibleTo(this));
    // The kit's rows go with their list.
    delete list_;
    list_ = nullptr;
    rowsBox_ = nullptr;
    rowsLayout_ = nullptr;
    shownList_ = list;
}

void PickerSheet::showList()
{
    stateBox_->setVisible(false);
    shownList_->setVisible(true);
    shownChanged();
}

void PickerSheet::moveCurrent(int step)
{
    if (rows_.empty() || !showsRows()) return;
    const int count = static_cast<int>(rows_.size());
    // With no current row, down starts at the first row and up at the last. Otherwise the move
    // stops at the ends and doesn't wrap: in five rows, 4 + 1 is clamped back to 4.
    const int next = current_ < 0 ? (step > 0 ? 0 : count - 1) : std::clamp(current_ + step, 0, count - 1);
    if (current_ >= 0 && current_ < count && markCurrent_) markCurrent_(rows_[static_cast<std::size_t>(current_)], false);
    current_ = next;
    QWidget* row = rows_[static_cast<std::size_t>(current_)];
    if (markCurrent_) markCurrent_(row, true);
    if (list_) list_->ensureWidgetVisible(row, 0, 0);
}

bool PickerSheet::handleRowKey(QKeyEvent* event)
{
    // True means the key is used up. The arrows are taken even when there are no rows to move in;
    // Enter is taken only when a row is picked, and otherwise goes on to its usual handling.
    if (!look_.keyboardRows) return false;
    switch (event->key()) {
    case Qt::Key_Down: moveCurrent(1); return true;
    case Qt::Key_Up: moveCurrent(-1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (showsRows() && current_ >= 0 && current_ < static_cast<int>(rows_.size()) && pickRow_) {
            pickRow_(current_);
            return true;
        }
        return false;
    default: return false;
    }
}

int PickerSheet::topHeightForWidth(int width) const
{
    return top_ ? top_->layout()->totalHeightForWidth(std::max(1, width)) : 0;
}

int PickerSheet::messageHeightForWidth(int width) const
{
    // The side margins come off the width before the text wraps, and the top and bottom ones are
    // added to its height: at 320 with 24 on each side the text wraps at 272. The loader and the
    // retry button aren't counted.
    const QMargins& m = look_.messageMargins;
    return message_->heightForWidth(std::max(1, width - m.left() - m.right())) + m.top() + m.bottom();
}

bool PickerSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (field_ && watched == field_->input() && event->type() == QEvent::KeyPress) {
        if (handleRowKey(static_cast<QKeyEvent*>(event))) return true;
    }
    return BottomSheetFrame::eventFilter(watched, event);
}

void PickerSheet::keyPressEvent(QKeyEvent* event)
{
    if (handleRowKey(event)) return;
    BottomSheetFrame::keyPressEvent(event);
}

void PickerSheet::resizeEvent(QResizeEvent* event)
{
    BottomSheetFrame::resizeEvent(event);
    // No layout holds body_, so it has to be given the sheet's size by hand.
    body_->setGeometry(rect());
}

void PickerSheet::showEvent(QShowEvent* event)
{
    BottomSheetFrame::showEvent(event);
    // Only the first show moves the focus, so showing the sheet again leaves it where it is.
    if (field_ && !focusedOnce_) {
        focusedOnce_ = true;
        field_->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace vrex
