/*
 * Builds a row with a search field and a sort button, and the popup of choices that the button
 * opens. A tap goes from the button to openMenu, then from an entry through the menu's callback to
 * choose, and on to the owner. The shown choice changes only through setCurrentChoice, so the
 * owner's callback must lead back there for the icon to follow. A new choice rebuilds just the
 * button's content, while the search field is created once and the menu anew for each opening.
 */
#include "core/widgets/controls/ListSortBar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/SearchField.h"
#include "core/widgets/controls/WrapRow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// The sort button: the current choice's icon and the drop-down arrow, with a light veil while the
// pointer is over it or presses it.
class SortButtonTarget final : public KeyTapDetector {
public:
    SortButtonTarget(std::function<void()> onTap, QWidget* parent = nullptr) : KeyTapDetector(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setRingRadius(listSortBarMetrics::buttonRadius);
        setOnTap(std::move(onTap));
        setFixedHeight(searchFieldMetrics::height);
    }

protected:
    // The button paints the veil itself, so it lies beneath the child that holds the icons; at
    // rest nothing is painted.
    void paintEvent(QPaintEvent*) override
    {
        if (!isHovered() && !isPressed()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), listSortBarMetrics::buttonRadius, listSortBarMetrics::buttonRadius);
        painter.fillPath(path, withOpacity(colorsOf(this).textPrimary, isPressed() ? 0.10 : 0.05));
    }
};

}  // namespace

SortBarView::SortBarView(std::vector<SortChoice> choices, std::optional<int> current, std::function<void(int)> onSort,
                         std::function<void(const QString&)> onSearch, std::vector<QWidget*> chips, QWidget* parent)
    : QWidget(parent),
      choices_(std::move(choices)),
      current_(current),
      onSort_(std::move(onSort)),
      onSearch_(std::move(onSearch))
{
    namespace m = listSortBarMetrics;
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::chipsTop);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::buttonGap);
    searchField_ = new VrexSearchField(QString());
    searchField_->setClearTooltip([](const l10n::AppLocalizations& l) { return l.commonClose(); });
    searchField_->setOnChanged([this](const QString& text) {
        if (onSearch_) onSearch_(text);
    });
    row->addWidget(searchField_, 1);
    // This action holds only until rebuildButton sets it again, which clears it when there are no
    // choices.
    sortButton_ = new SortButtonTarget([this] { openMenu(); });
    row->addWidget(sortButton_, 0);
    column->addLayout(row);
    // Must come after both the field and the button exist, since rebuildButton calls refreshTexts,
    // which writes to both.
    rebuildButton();
    // Runs before the stretch is added: the column holds just the search row then, so the chips
    // land at index 1 and the stretch stays last.
    setChipViews(std::move(chips));
    column->addStretch(1);
}

// The menu is a window of its own but a child of the sort button, so it would go with the button
// anyway. Deleting it here takes it down while the bar that its callback points to is still whole.
// Once a closed menu is gone menu_ is null, and deleting null does nothing.
SortBarView::~SortBarView()
{
    delete menu_.data();
}

QColor SortBarView::buttonIconColour() const
{
    return buttonIcon_ ? buttonIcon_->colour() : QColor();
}

// An open menu keeps the mark it was built with; the next opening shows the new choice.
void SortBarView::setCurrentChoice(std::optional<int> current)
{
    if (current_ == current) return;
    current_ = current;
    rebuildButton();
}

// Deleting the old row also takes its item out of the column, as Qt layouts drop a destroyed
// widget. chipRow_ is nulled at once, so chipRow() is right when the new list is empty.
void SortBarView::setChipViews(std::vector<QWidget*> chips)
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    delete chipRow_;
    chipRow_ = nullptr;
    if (chips.empty()) return;
    chipRow_ = new WrapRow(std::move(chips), listSortBarMetrics::chipGap, listSortBarMetrics::chipRunGap);
    column->insertWidget(1, chipRow_);
}

void SortBarView::rebuildButton()
{
    namespace m = listSortBarMetrics;
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(m::buttonPadding, 0, m::buttonPadding / 2, 0);
    row->setSpacing(0);
    // shownChoice() is 0 without a current choice, which would index past the end of an empty
    // list.
    const QIcon icon = choices_.empty() ? QIcon() : choices_[static_cast<std::size_t>(shownChoice())].icon;
    buttonIcon_ = new IconView(icon, m::iconSize, [](const AppTheme& theme) { return theme.colors.accent; });
    row->addWidget(buttonIcon_, 0, Qt::AlignVCenter);
    row->addWidget(new IconView(glyphIcon(Glyph::arrowDropDown), m::arrowSize,
                                [](const AppTheme& theme) { return theme.colors.textSecondary; }),
                   0, Qt::AlignVCenter);
    sortButton_->setChild(content);
    refreshTexts();
    sortButton_->setOnTap(choices_.empty() ? std::function<void()>() : [this] { openMenu(); });
}

void SortBarView::refreshTexts()
{
    const auto l = catalogueOrFallback(this);
    searchField_->setHint(l->wallSearchHint());
    sortButton_->setToolTip(l->wallSortLabel());
    sortButton_->setAccessibleName(l->wallSortLabel());
}

bool SortBarView::event(QEvent* event)
{
    // The catalogue of the place is known once the bar is placed.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) refreshTexts();
    return QWidget::event(event);
}

// While a menu exists a further call opens nothing; menu_ is a QPointer and turns null by itself
// when the closed menu is deleted.
void SortBarView::openMenu()
{
    if (menu_ || choices_.empty()) return;
    menu_ = new SortMenu(choices_, current_, [this](int index) { choose(index); }, sortButton_);
    menu_->show();
}

// The menu closes first, so the owner's callback runs with the popup gone from the screen. Closing
// only queues the deletion for the event loop, so the entry whose tap is still running here stays
// alive.
void SortBarView::choose(int index)
{
    if (menu_) menu_->close();
    // The owner decides: it rebuilds the bar with its new order (setCurrent).
    if (onSort_) onSort_(index);
}

// The icon's colour and the label's weight capture `current` by value, so an entry's mark is fixed
// for its life.
SortMenuEntry::SortMenuEntry(const SortChoice& choice, bool current, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), current_(current)
{
    namespace m = listSortBarMetrics;
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(m::entryHeight);
    setRingRadius(0);
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(m::entryPadding, 0, m::entryPadding, 0);
    row->setSpacing(m::entryIconGap);
    icon_ = new IconView(choice.icon, m::iconSize, [current](const AppTheme& theme) {
        return current ? theme.colors.accent : theme.colors.textSecondary;
    });
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    label_ = new StyledText(choice.label, [current](const AppTheme& theme) {
        return TextStyle{.size = m::labelSize, .weight = current ? 700 : 500, .color = theme.colors.textPrimary};
    });
    row->addWidget(label_, 1, Qt::AlignVCenter);
    setChild(content);
    setOnTap(std::move(onTap));
    setAccessibleName(choice.label);
}

QString SortMenuEntry::label() const
{
    return label_->text();
}

QColor SortMenuEntry::iconColour() const
{
    return icon_->colour();
}

int SortMenuEntry::labelWeight() const
{
    return label_->style().weight;
}

// Unlike the sort button, an entry shows the veil for focus too, so the arrow keys have a visible
// position.
void SortMenuEntry::paintEvent(QPaintEvent*)
{
    if (!isHovered() && !isPressed() && !hasFocus()) return;
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(colorsOf(this).textPrimary, isPressed() ? 0.10 : 0.05));
}

SortMenu::SortMenu(const std::vector<SortChoice>& choices, std::optional<int> current, std::function<void(int)> onChoose,
                   QWidget* anchor)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    namespace m = listSortBarMetrics;
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, m::menuPaddingV, 0, m::menuPaddingV);
    column->setSpacing(0);
    // The entries share one callback, and each adds its own index to the call.
    auto choose = std::make_shared<std::function<void(int)>>(std::move(onChoose));
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const int index = static_cast<int>(i);
        auto* entry = new SortMenuEntry(choices[i], current == index, [choose, index] { (*choose)(index); });
        column->addWidget(entry);
        entries_.push_back(entry);
    }
    watchTheme(this, [this](const AppTheme&) { update(); });

    adjustSize();
    // The width is settled before placing, since x is counted back from the button's right edge: a
    // 52 px button and a 200 px menu give 52 - 200 = -148, so the menu starts 148 px left of the
    // button.
    const int width = std::max(m::menuMinWidth, sizeHint().width());
    resize(width, sizeHint().height());
    // Under the button, its right edge at the button's, kept inside the button's window.
    QPoint at = anchor->mapToGlobal(QPoint(anchor->width() - width, anchor->height() + 4));
    const QWidget* window = anchor->window();
    const QRect room(window->mapToGlobal(QPoint(0, 0)), window->size());
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow; a menu wider than the window starts at its left edge.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width)));
    // Without room below, the menu flips above the button with the same 4 px gap: three entries
    // make 3 * 48 + 12 = 156 px, so a button top at 600 puts the menu at 440. It never starts
    // above the window's top.
    if (at.y() + height() > room.bottom()) {
        at.setY(std::max(room.top(), anchor->mapToGlobal(QPoint(0, 0)).y() - height() - 4));
    }
    move(at);
    // Focus starts on the current entry, or on the first when none is current, so the keyboard
    // works at once.
    SortMenuEntry* focus = entries_.empty() ? nullptr : entries_[current && *current >= 0 ? std::size_t(*current) : 0];
    if (focus) focus->setFocus(Qt::PopupFocusReason);
}

void SortMenu::paintEvent(QPaintEvent*)
{
    namespace m = listSortBarMetrics;
    const AppColors c = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the 1 px border on whole pixels; on the bare rectangle half of
    // it would fall outside and be cut off.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m::menuRadius, m::menuRadius);
    painter.fillPath(path, c.surface);
    painter.setPen(QPen(c.border, 1));
    painter.drawPath(path);
}

// Moves the focus with wrap-around: with four entries, Down from 3 gives 0 and Up from 0 gives 3.
// When no entry has the focus the index is -1, so Down takes the first and Up the last. Other keys
// go to QWidget, which closes a popup on Escape.
void SortMenu::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        const auto at = std::find(entries_.begin(), entries_.end(), focusWidget());
        const int count = static_cast<int>(entries_.size());
        int index = at == entries_.end() ? -1 : static_cast<int>(at - entries_.begin());
        index = event->key() == Qt::Key_Down ? (index + 1) % count : (index <= 0 ? count - 1 : index - 1);
        entries_[static_cast<std::size_t>(index)]->setFocus(Qt::TabFocusReason);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vrex
