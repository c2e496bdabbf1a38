/*
 * Assembles a list screen from its options: a bar, one of three kinds of content, and a page stack
 * that switches between loading, empty, error and content. Rows are either real widgets matched by
 * key and kept in a column, or plain descriptions whose rectangles are computed here and handed to
 * a virtualised list. Both kinds take their side padding from the view width and are placed again
 * when it changes. The virtualised list is active only while the content page shows, and gets its
 * positions only then.
 */
#include "core/widgets/layout/ListPage.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/layout/Adaptive.h"
#include "platform/router/SafeNavigation.h"

#include <QEvent>
#include <QLayout>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// The loader and the messages stay below a bar the content runs under: their pages start lower.
void lowerPageBy(QWidget* page, int by)
{
    // A page may be absent, or come without a layout; it is then left as it is. The height is
    // added to the present margin, so this must run once per page.
    if (!page || !page->layout()) return;
    QMargins margins = page->layout()->contentsMargins();
    margins.setTop(margins.top() + by);
    page->layout()->setContentsMargins(margins);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ListMessagePage

ListMessagePage::ListMessagePage(const ListMessageLook& look, QWidget* parent) : QWidget(parent)
{
    // The equal stretches above and below keep the icon and text centred vertically.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(look.padding, look.padding, look.padding, look.padding);
    column->setSpacing(look.gap);
    column->addStretch(1);
    if (!look.icon.isNull()) {
        IconView::ColourOf colour = look.iconColour;
        if (!colour) colour = [](const AppTheme& t) { return t.colors.textMuted; };
        icon_ = new IconView(look.icon, look.iconSize, std::move(colour), this);
        column->addWidget(icon_, 0, Qt::AlignHCenter);
    }
    StyledText::StyleOf style = look.textStyle;
    if (!style) {
        style = [size = look.textSize](const AppTheme& t) { return TextStyle{.size = size, .color = t.colors.textSecondary}; };
    }
    text_ = new StyledText(QString(), std::move(style), this);
    text_->setAlignment(Qt::AlignHCenter);
    column->addWidget(text_);
    column->addStretch(1);
}

void ListMessagePage::setText(const QString& text)
{
    text_->setText(text);
}

void ListMessagePage::setIconShown(bool shown)
{
    if (icon_) icon_->setVisible(shown);
}

// ---------------------------------------------------------------------------------------------
// ListPage

ListPage::ListPage(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options))
{
    // Read from the member, because the parameter has already been moved from.
    const QString& name = options_.name;
    if (options_.fillsBackground) {
        setAutoFillBackground(true);
        usePageBackground(this);
    }

    // The bar.
    QWidget* leading = nullptr;
    if (options_.back == Back::arrow) {
        auto* arrow = new IconView(glyphIcon(Glyph::arrowBack), listPageMetrics::backIconSize,
                                   [](const AppTheme& t) { return t.appBar.foreground; });
        back_ = new HitArea(arrow, [this] { router::popOrGo(this, options_.backTo); }, QString(),
                            FrostedAppBar::leadingSize);
        back_->setObjectName(name + QStringLiteral("Back"));
        leading = back_;
    }
    QWidget* titleWidget = options_.titleWidget;
    // With a title widget of the caller's own, title_ stays null and setTitle does nothing.
    if (!titleWidget) {
        title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
        title_->setObjectName(name + QStringLiteral("Title"));
        title_->setMaxLines(1);
        titleWidget = title_;
    }
    bar_ = new FrostedAppBar({.titleWidget = titleWidget,
                              .actions = options_.actions,
                              .leading = leading,
                              .barHeight = options_.barHeight,
                              .bottom = options_.barBottom,
                              .bottomHeight = options_.barBottomHeight},
                             this);

    // The content.
    switch (options_.body) {
    case Body::rows: {
        scroll_ = new PlainScrollArea;
        scroll_->setObjectName(name + QStringLiteral("Scroll"));
        column_ = new QWidget;
        auto* columnLayout = new QVBoxLayout(column_);
        // The side margins start at 0 and are filled in by updateSides; top and bottom stay as set
        // here.
        columnLayout->setContentsMargins(0, options_.spacing.top, 0, options_.spacing.bottom);
        columnLayout->setSpacing(0);
        if (options_.rowsHeader) {
            columnLayout->addWidget(options_.rowsHeader);
            columnLayout->addSpacing(options_.rowsHeaderGap);
        }
        // The rows get a layout of their own, so a row's index is also its layout index, whether
        // or not a header stands above, and the gap applies between rows only.
        rowsLayout_ = new QVBoxLayout;
        rowsLayout_->setContentsMargins(0, 0, 0, 0);
        rowsLayout_->setSpacing(options_.spacing.gap);
        columnLayout->addLayout(rowsLayout_);
        columnLayout->addStretch(1);
        scroll_->setWidget(column_);
        content_ = scroll_;
        break;
    }
    case Body::virtualized:
        list_ = new VirtualizedList;
        list_->setObjectName(name + QStringLiteral("List"));
        list_->viewport()->installEventFilter(this);
        content_ = list_;
        break;
    case Body::own:
        Q_ASSERT(options_.content);
        content_ = options_.content;
        break;
    }

    emptyPage_ = options_.emptyPage;
    // A message look replaces a page passed in the options, and only then do setEmptyText and
    // setEmptyIconShown have something to act on.
    if (options_.empty) {
        emptyMessage_ = new ListMessagePage(*options_.empty);
        emptyMessage_->setObjectName(name + QStringLiteral("Empty"));
        emptyMessage_->text()->setObjectName(name + QStringLiteral("EmptyText"));
        if (emptyMessage_->icon()) emptyMessage_->icon()->setObjectName(name + QStringLiteral("EmptyIcon"));
        emptyPage_ = emptyMessage_;
    }
    QWidget* errorPage = options_.errorPage;
    if (options_.errorMessage) {
        errorMessage_ = new ListMessagePage(*options_.errorMessage);
        errorMessage_->setObjectName(name + QStringLiteral("Error"));
        errorMessage_->text()->setObjectName(name + QStringLiteral("ErrorText"));
        errorPage = errorMessage_;
    }
    pages_ = new AsyncPageStack(
        {.content = content_, .empty = emptyPage_, .error = errorPage, .loaderSize = options_.loaderSize}, this);

    if (options_.behindBar) {
        // No layout is installed in this mode; resizeEvent places the bar and the pages, which
        // overlap.
        const int barHeight = bar_->preferredHeight();
        lowerPageBy(pages_->loaderPage(), barHeight);
        lowerPageBy(pages_->errorPage(), barHeight);
        lowerPageBy(emptyPage_, barHeight);
        // The page stack was created after the bar and would otherwise be stacked over it.
        bar_->raise();
    } else {
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        outer->addWidget(bar_);
        outer->addWidget(pages_, 1);
    }

    // Must follow the creation of the bar, the content and the page stack: the callback runs at
    // once and uses them.
    Adaptive::watchViewWidth(this, [this](double) {
        updateSides();
        placeRows();
    });
    if (back_) {
        watchL10n(this, [this](const l10n::AppLocalizations& l) {
            back_->setToolTip(l.commonBack());
            back_->setAccessibleName(l.commonBack());
        });
    }
}

ListPage::~ListPage() = default;

ListPage* ListPage::filling(QWidget* screen, Options options)
{
    // The screen must not have a layout yet, as a widget accepts only one.
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new ListPage(std::move(options), screen);
    outer->addWidget(page);
    return page;
}

void ListPage::setTitle(const QString& title)
{
    if (title_) title_->setText(title);
}

void ListPage::setEmptyText(const QString& text)
{
    if (emptyMessage_) emptyMessage_->setText(text);
}

void ListPage::setEmptyIconShown(bool shown)
{
    if (emptyMessage_) emptyMessage_->setIconShown(shown);
}

void ListPage::setErrorText(const QString& text)
{
    if (errorMessage_) errorMessage_->setText(text);
}

HitArea* ListPage::backButton() const
{
    // The arrow made here if the options asked for it, else the button the bar has itself.
    return back_ ? back_ : bar_->backButton();
}

void ListPage::showLoading()
{
    // Each method that leaves the content turns the virtualised list off first; showContent is
    // where it is turned on again.
    if (list_) list_->setActive(false);
    pages_->showLoading();
}

void ListPage::showEmpty()
{
    if (list_) list_->setActive(false);
    pages_->showEmpty();
}

AsyncErrorView* ListPage::showError(std::exception_ptr error, std::function<void()> retry)
{
    if (list_) list_->setActive(false);
    return pages_->showError(std::move(error), std::move(retry));
}

void ListPage::showErrorPage()
{
    if (list_) list_->setActive(false);
    pages_->showErrorPage();
}

void ListPage::showContent()
{
    // Read before the switch, since afterwards the page is the content in any case. A repeated
    // call then leaves an active list alone.
    const bool shown = page() == Page::content;
    pages_->showContent();
    if (list_ && !shown) {
        list_->setActive(true);
        // Rows set while another page was showing were stored but not placed, so they are placed
        // now, after the stack has switched.
        placeRows();
    }
}

void ListPage::showRowsOrEmpty()
{
    // Meant for widget rows: rows_ is filled by the keyed setRows, while a virtualised list keeps
    // its rows in virtualRows_.
    if (rows_.empty()) {
        showEmpty();
    } else {
        showContent();
    }
}

// Going from keys a, b, c to c, a, d refreshes c at index 0 and a at 1, makes d at 2, and drops or
// deletes b. Widgets that stay keep their own state, such as focus or typed text, unless the
// delegate's refresh changes it.
const std::vector<QWidget*>& ListPage::setRows(const QStringList& keys, const RowsDelegate& delegate)
{
    Q_ASSERT(rowsLayout_);
    // Rows of keys still listed stay as they are; the others go, new ones come.
    QHash<QString, QWidget*> byKey;
    // The map holds one widget per key, so the keys of a list must be distinct.
    for (qsizetype i = 0; i < rowKeys_.size(); ++i) byKey.insert(rowKeys_.at(i), rows_[std::size_t(i)]);
    std::vector<QWidget*> rows;
    rows.reserve(std::size_t(keys.size()));
    for (int index = 0; index < keys.size(); ++index) {
        // Taking the entry out leaves in the map just the rows that are no longer listed.
        QWidget* row = byKey.take(keys.at(index));
        if (row) {
            if (delegate.refresh) delegate.refresh(row, index);
        } else {
            row = delegate.make(index);
        }
        rows.push_back(row);
    }
    for (QWidget* gone : std::as_const(byKey)) {
        // With a drop function the row only leaves the layout here, and its end is up to the
        // delegate. A deleted row leaves the layout by itself.
        if (delegate.drop) {
            rowsLayout_->removeWidget(gone);
            delegate.drop(gone);
        } else {
            delete gone;
        }
    }
    rows_ = std::move(rows);
    rowKeys_ = keys;
    // Going upwards from 0, the places before the index already hold their final rows, so each
    // insertion lands where it belongs even after a full reorder. Removing a new row that is not
    // in the layout yet has no effect.
    for (int index = 0; index < int(rows_.size()); ++index) {
        rowsLayout_->removeWidget(rows_[std::size_t(index)]);
        rowsLayout_->insertWidget(index, rows_[std::size_t(index)]);
        if (delegate.placed) delegate.placed(rows_[std::size_t(index)], index);
    }
    // The keyboard goes through the rows in the order they are shown.
    for (std::size_t i = 1; i < rows_.size(); ++i) QWidget::setTabOrder(rows_[i - 1], rows_[i]);
    return rows_;
}

void ListPage::setRows(std::vector<ListRow> rows)
{
    Q_ASSERT(list_);
    virtualRows_ = std::move(rows);
    placeRows();
}

void ListPage::updateSides()
{
    // Only widget rows have this column; a virtualised list gets its sides in placeRows.
    if (!column_) return;
    const ListSpacing& spacing = options_.spacing;
    // A view of 1400 with a maximum of 1100 gives 150, less an inset of 4 makes 146. An inset
    // larger than the padding ends at 0.
    const int side = std::max(0, int(contentSidePadding(this, spacing.maxContentWidth)) - spacing.sideInset);
    QMargins margins = column_->layout()->contentsMargins();
    margins.setLeft(side);
    margins.setRight(side);
    column_->layout()->setContentsMargins(margins);
}

void ListPage::placeRows()
{
    // Skipped while another page shows; showContent calls it again on the way back.
    if (!list_ || page() != Page::content) return;
    const ListSpacing& spacing = options_.spacing;
    const int side = std::max(0, int(contentSidePadding(this, spacing.maxContentWidth)) - spacing.sideInset);
    const int width = std::max(0, list_->viewport()->width() - 2 * side);
    std::vector<VirtualizedItem> items;
    items.reserve(virtualRows_.size());
    // Content that runs under the bar starts lower by the bar's height, so the first row is clear
    // of it when scrolled to the top.
    int y = spacing.top + (options_.behindBar ? bar_->preferredHeight() : 0);
    for (const ListRow& row : virtualRows_) {
        // The outset enlarges the item's rectangle without moving its neighbours. With a first row
        // at 16, a height of 60 and a gap of 8, the next row starts at 84 whatever the outset is.
        items.push_back(VirtualizedItem{.key = row.key,
                                        .reuseKind = row.reuseKind,
                                        .rect = QRect(side, y, width, row.height).marginsAdded(row.outset)});
        y += row.height + spacing.gap;
    }
    // The loop also added a gap after the last row, which is taken back so that only the bottom
    // spacing follows it. With no rows there was none to remove.
    if (!virtualRows_.empty()) y -= spacing.gap;
    list_->setItems(std::move(items), y + spacing.bottom, listPageMetrics::preparedMargin);
}

void ListPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Without a layout both are placed by hand; the pages fill the whole widget so the content can
    // pass beneath the bar.
    if (options_.behindBar) {
        bar_->setGeometry(0, 0, width(), bar_->preferredHeight());
        pages_->setGeometry(rect());
    }
    updateSides();
}

bool ListPage::eventFilter(QObject* watched, QEvent* event)
{
    // The rows follow the list's own width.
    if (list_ && watched == list_->viewport() && event->type() == QEvent::Resize) placeRows();
    // The resize is only observed and still reaches the viewport.
    return QWidget::eventFilter(watched, event);
}

}  // namespace vrex
