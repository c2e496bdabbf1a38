/*
 * Keeps a list of sends in step with one choice of sort, query and flash filter. Each setter
 * changes its part of that choice and calls reshow(), which asks the index for the matching
 * records, throws away the old rows and builds a first batch. From then on the scroll bar's
 * signals drive buildNeeded(), which adds batches while the end of the built rows is near the
 * visible part. The row at a given position belongs to the shown record at the same position, so
 * the number of rows also tells which record is built next.
 */
#include "core/profile/widgets/sends/FilteredSentList.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/profile/widgets/RouteListFilters.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vrex {

namespace sentListSize = filteredSentListMetrics;

// ---- FlashFilterChip

FlashFilterChip::FlashFilterChip(std::function<void(bool)> onToggle, QWidget* parent)
    : KeyTapDetector(parent), onToggle_(std::move(onToggle))
{
    setObjectName(QStringLiteral("flashFilterChip"));
    setRingRadius(sentListSize::chipRadius);
    auto* content = new QWidget;
    // Lets presses fall through the icon and label to the chip, which does the tap handling.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(sentListSize::chipPaddingH, 0, sentListSize::chipPaddingH, 0);
    row->setSpacing(sentListSize::chipIconGap);
    icon_ = new IconView(glyphIcon(Glyph::flash), sentListSize::chipIcon,
                         [](const AppTheme& t) { return t.colors.textSecondary; }, content);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    label_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodySmall; }, content);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    setChild(content);
    setFixedHeight(sentListSize::chipHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Flips the state before reporting it, so the callback receives the new value. setSelected()
    // itself never calls back, which lets setFlashOnly() set the chip without starting a loop.
    setOnTap([this] {
        setSelected(!selected_);
        if (onToggle_) onToggle_(selected_);
    });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        label_->setText(l.ascentFlash());
        setAccessibleName(l.ascentFlash());
    });
    restyle();
}

void FlashFilterChip::setSelected(bool selected)
{
    if (selected == selected_) return;
    selected_ = selected;
    restyle();
}

void FlashFilterChip::restyle()
{
    const bool selected = selected_;
    // The style functions hold a copy of the flag, so a change of selection has to install new
    // ones; a repaint alone would keep the old colours.
    icon_->setColourOf([selected](const AppTheme& t) { return selected ? t.colors.accent : t.colors.textSecondary; });
    label_->setStyleOf([selected](const AppTheme& t) {
        return TextStyle{.size = sentListSize::chipLabelSize, .weight = selected ? 700 : 500,
                         .color = selected ? t.colors.accent : t.colors.textSecondary};
    });
    setAccessibleDescription(selected ? QStringLiteral("on") : QStringLiteral("off"));
    update();
}

QString FlashFilterChip::label() const { return label_->text(); }

QColor FlashFilterChip::iconColour() const { return icon_->colour(); }

void FlashFilterChip::paintEvent(QPaintEvent*)
{
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the 1 px border on whole pixels: on the 32 px high chip the top
    // line is centred at 0.5 and covers 0 to 1, so it is neither blurred nor cut off.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(selected_ ? QPen(Qt::NoPen) : QPen(colours.border, 1));
    painter.setBrush(selected_ ? withOpacity(brand::blue, sentListSize::chipSelectedTint) : colours.surface);
    painter.drawRoundedRect(box, sentListSize::chipRadius, sentListSize::chipRadius);
    // The feedback is a second layer over the fill, and a press (0.08) wins over a hover (0.04).
    if (isPressed() || isHovered()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colours.accent, isPressed() ? 0.08 : 0.04));
        painter.drawRoundedRect(box, sentListSize::chipRadius, sentListSize::chipRadius);
    }
}

// ---- FilteredSentList

FilteredSentList::FilteredSentList(std::vector<RouteStat> records, QMargins spacing, ItemBuilder builder, QWidget* parent)
    : QWidget(parent), index_(std::move(records)), builder_(std::move(builder))
{
    setObjectName(QStringLiteral("filteredSentList"));
    scroll_ = new PlainScrollArea(this);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(spacing);
    layout->setSpacing(0);

    // Made without a parent and handed to the bar below as one of its chips.
    flash_ = new FlashFilterChip([this](bool on) { setFlashOnly(on); });
    const auto l = l10nOf(this);
    bar_ = new ListSortBar<profile::RouteListSort>({
        .options = profile::routeListSorts(*l, true),
        .current = choice_.sort,
        .onSort = [this](const profile::RouteListSort& sort) { setSort(sort); },
        .onSearch = [this](const QString& text) { setQuery(text); },
        .chips = {flash_},
    });
    layout->addWidget(bar_);
    layout->addSpacing(sentListSize::barGap);
    rowsBox_ = new QWidget(column);
    rowsBox_->setAttribute(Qt::WA_TranslucentBackground);
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    layout->addWidget(rowsBox_);
    // Takes up spare height, so a short list stays at the top and the bottom of rowsBox_ stays at
    // the last row, as buildNeeded() expects.
    layout->addStretch(1);
    scroll_->setWidget(column);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);

    QScrollBar* bar = scroll_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { buildNeeded(); });
    // A resize or newly laid out rows can change the range without moving the scroll position, so
    // valueChanged alone would miss them.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { buildNeeded(); });
    // Comes last because it uses the rows' box, its layout and the scroll area made above.
    reshow();
}

void FilteredSentList::setRecords(std::vector<RouteStat> records)
{
    // An unchanged list keeps the rows already built, instead of rebuilding them for nothing.
    if (records == index_.records()) return;
    index_ = profile::SentListIndex(std::move(records));
    reshow();
}

void FilteredSentList::setSort(profile::RouteListSort sort)
{
    if (choice_.sort == sort) return;
    choice_.sort = sort;
    // The choice is stored before the bar is told, so a call back into setSort() with the same
    // value would stop at the check above.
    bar_->setCurrent(sort);
    reshow();
}

void FilteredSentList::setQuery(const QString& query)
{
    if (choice_.query == query) return;
    choice_.query = query;
    reshow();
}

void FilteredSentList::setFlashOnly(bool flashOnly)
{
    // Runs before the check so that the chip follows calls from code too. After a tap the chip
    // already has this state and the call does nothing.
    flash_->setSelected(flashOnly);
    if (choice_.flashOnly == flashOnly) return;
    choice_.flashOnly = flashOnly;
    reshow();
}

void FilteredSentList::reshow()
{
    shown_ = index_.shownRecords(choice_);
    // Deleting a row also takes it out of the layout. The list must be cleared straight after,
    // because its size is where buildMore() starts.
    for (QWidget* row : rows_) delete row;
    rows_.clear();
    delete nothing_;
    nothing_ = nullptr;
    if (shown_.empty()) {
        nothing_ = new profile::NothingFound(rowsBox_);
        rowsLayout_->addWidget(nothing_);
        return;
    }
    buildMore(sentListSize::batch);
    // Once laid out, more rows follow when the first batch does not reach the end of the view.
    QTimer::singleShot(0, this, [this] { buildNeeded(); });
}

void FilteredSentList::buildMore(int count)
{
    // Continues after the last built row and stops at the end of the records: with 60 records the
    // batches of 24 end at 24, 48 and 60.
    const auto end = std::min(shown_.size(), rows_.size() + static_cast<std::size_t>(count));
    for (std::size_t i = rows_.size(); i < end; ++i) {
        QWidget* row = builder_(shown_[i], shown_);
        // An empty widget stands in when the builder returns null, so rows and records stay paired
        // and the count can still reach the end.
        if (!row) row = new QWidget;
        rowsLayout_->addWidget(row);
        rows_.push_back(row);
    }
}

void FilteredSentList::buildNeeded()
{
    if (rows_.size() >= shown_.size()) return;
    const QScrollBar* bar = scroll_->verticalScrollBar();
    // The lower edge of the visible part in the column's coordinates, the same ones the geometry
    // of rowsBox_ uses. Scrolled to 1000 in an 800 px view this is 1800; with rows built down to
    // 2300 the 500 px left are under 600, so another batch is built.
    const int seenTo = bar->value() + scroll_->viewport()->height();
    const int builtTo = rowsBox_->geometry().bottom();
    if (builtTo - seenTo < sentListSize::buildAhead) buildMore(sentListSize::batch);
}

// Asking for the full count is enough even when some rows exist, since buildMore() caps the end at
// the number of records.
void FilteredSentList::buildAll() { buildMore(static_cast<int>(shown_.size())); }

}  // namespace vrex
