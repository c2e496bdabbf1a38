/*
 * Lets the user search and pick a wall in a bottom sheet, which closes with that wall or with
 * none. build takes walls, favourites and viewer from the providers, regroup turns them and the
 * query into a flat layout, and placeList gives that to the virtualized list, which calls makeItem
 * and fillItem for its widgets. Item numbers index layout_.items, so current_ has to be found
 * again whenever the layout is replaced. Keys and list drags arrive through eventFilter, header
 * drags through the mouse handlers; both drags change share_, the part of the host's height the
 * sheet takes.
 */
#include "features/invites/presentation/place/WallPlaceSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/Favorites.h"
#include "core/walls/OutdoorColors.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/SearchField.h"
#include "core/widgets/layout/VirtualizedList.h"
#include "features/invites/presentation/place/WallPlaceRows.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Navigator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// fillItem casts by the item's kind without a check, so a spare widget may only be reused for an
// item of the kind it was made for.
constexpr int wallPlaceRowKind = 1;
constexpr int wallPlaceHeadingKind = 2;

std::optional<QString> wallPlaceViewerUid(const std::optional<AppUser>& user)
{
    if (!user || user->uid.isEmpty()) return std::nullopt;
    return user->uid;
}

QString wallPlaceItemKey(const WallPlaceListItem& item, const WallPlaceIndex& index)
{
    // Keys name the wall, not its position, so a wall keeps its key when a search moves it. The
    // prefixes keep the two sorts apart: a wall with the id "indoor" becomes "w:indoor" and cannot
    // clash with "h:indoor".
    switch (item.kind) {
    case WallPlaceItemKind::indoorHeading: return QStringLiteral("h:indoor");
    case WallPlaceItemKind::outdoorHeading: return QStringLiteral("h:outdoor");
    case WallPlaceItemKind::wall: break;
    }
    return QStringLiteral("w:") + index.wall(item.wall).id;
}

PickerSheetLook wallPlaceLook()
{
    namespace m = wallPlaceSheetMetrics;
    PickerSheetLook look;
    look.fieldMargins = QMargins(m::sideInset, 0, m::sideInset, m::fieldBelow);
    // On the sheet's surface the field is filled with the page background.
    look.fieldFill = [](const AppTheme& t) { return t.colors.background; };
    look.loader = false;
    look.messageMargins = QMargins(m::sideInset, m::noneAbove, m::sideInset, m::listEnd);
    look.messageStyle = [](const AppTheme& t) { return TextStyle{.size = m::noneSize, .color = t.colors.textSecondary}; };
    return look;
}

}  // namespace

WallPlaceSheet::WallPlaceSheet(QWidget* parent)
    : PickerSheet(BottomSheetStyle{}, wallPlaceLook(),
                  {.sheet = QStringLiteral("WallPlaceSheet"),
                   .field = QStringLiteral("wallPlaceSearch"),
                   .message = QStringLiteral("wallPlaceNone")},
                  parent)
{
    namespace m = wallPlaceSheetMetrics;
    header_ = new QWidget(this);
    header_->setAttribute(Qt::WA_TranslucentBackground);
    auto* headerRow = new QHBoxLayout(header_);
    // The close button's own room stands in for the inset on its side.
    headerRow->setContentsMargins(m::sideInset, m::headerAbove, m::sideInset - (m::closeSize - m::closeIconSize) / 2,
                                  m::headerBelow);
    headerRow->setSpacing(m::headingGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleLarge; }, header_);
    title_->setObjectName(QStringLiteral("wallPlaceTitle"));
    title_->setMaxLines(1);
    headerRow->addWidget(title_, 1, Qt::AlignVCenter);
    auto* closeIcon = new IconView(glyphIcon(Glyph::close), m::closeIconSize,
                                   [](const AppTheme& t) { return t.colors.textSecondary; });
    close_ = new HitArea(closeIcon, [this] { dismiss(); }, QString(), m::closeSize, std::nullopt, header_);
    close_->setObjectName(QStringLiteral("wallPlaceClose"));
    headerRow->addWidget(close_, 0, Qt::AlignVCenter);
    setHeader(header_);

    field_ = searchField();
    field_->setOnChanged([this](const QString& text) { setQuery(text); });
    // The filter sees the arrow and Enter keys before the line edit does, so they can move through
    // the list while the focus stays in the field.
    field_->input()->installEventFilter(this);

    list_ = new VirtualizedList(this);
    list_->setObjectName(QStringLiteral("wallPlaceList"));
    list_->setFocusPolicy(Qt::StrongFocus);
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    list_->setDelegate(VirtualizedList::Delegate{
        .make = [this](int item, QWidget* spare) { return makeItem(item, spare); },
        .refresh = [this](QWidget* widget, int item) { fillItem(widget, item); },
        .placed = {},
    });
    setList(list_);
    // Tab goes from the field on to the list's rows, then to the close button (focusNextPrevChild).

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.meetupPickWallTitle());
        field_->setHint(l.meetupPickWallSearch());
        close_->setLabel(l.commonClose());
        close_->setToolTip(l.commonClose());
        if (!showsRows()) showMessage(l.meetupPickWallNone());
        // The headings take their titles again.
        for (WallPlaceHeading* heading : headings()) {
            const auto item = static_cast<std::size_t>(heading->property("wallPlaceItem").toInt());
            if (item < layout_.items.size()) fillItem(heading, static_cast<int>(item));
        }
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
    consumer_ = new providers::Consumer(this, [this](providers::WidgetRef& ref) { build(ref); });
    regroup();
}

WallPlaceSheet::~WallPlaceSheet() = default;

void WallPlaceSheet::build(providers::WidgetRef& ref)
{
    // While the walls load or fail the list is empty: "Nothing found", no view of its own.
    const providers::AsyncValue<WallList> walls = ref.watch(allWallsProvider);
    const providers::AsyncValue<QSet<QString>> pinned = ref.watch(wallFavoriteIdsProvider);
    const std::optional<QString> uid = ref.watch(currentUserProvider.select(wallPlaceViewerUid));
    const bool adminMode = ref.watch(adminModeEffectiveProvider);

    // The keyboard stays on its wall when the lists change under it.
    const QString currentWall = currentWallId();
    // currentWall is read before this point because it is looked up through the old layout_ and
    // index_. The lists are compared by pointer, so the same list again costs no new index; a null
    // list empties a filled index but leaves an empty one alone.
    std::shared_ptr<const WallList> list = walls.sharedValue();
    // A new list is prepared once; favourites, the viewer and each keystroke only group it again.
    if (list != index_.shared() && !(!list && index_.size() == 0)) index_ = WallPlaceIndex(std::move(list));
    pinned_ = pinned.hasValue() ? *pinned.valueOrNull() : QSet<QString>();
    viewer_ = WallPlaceViewer{uid.value_or(QString()), adminMode};
    regroup(currentWall);
}

// Shows the results of a new text from the top. The keyboard's row is given up, so Enter in the
// field picks nothing until Down has chosen a row again; the same text returns early and changes
// nothing.
void WallPlaceSheet::setQuery(const QString& text)
{
    if (text == query_) return;
    query_ = text;
    current_ = -1;
    regroup();
    list_->verticalScrollBar()->setValue(0);
}

QString WallPlaceSheet::currentWallId() const
{
    if (current_ < 0 || static_cast<std::size_t>(current_) >= layout_.items.size()) return QString();
    const WallPlaceListItem& item = layout_.items[static_cast<std::size_t>(current_)];
    return item.kind == WallPlaceItemKind::wall ? index_.wall(item.wall).id : QString();
}

// Replaces layout and current row together, as the old item numbers mean nothing in the new
// layout. A current wall is found again by id: if two rows above it vanish, current_ goes from 5
// to 3; if the wall itself is gone, it stays -1. The list is placed last, so the widgets it fills
// see the new state.
void WallPlaceSheet::regroup(const QString& currentWall)
{
    groups_ = index_.groups(query_, pinned_, viewer_);
    layout_ = wallPlaceListLayout(groups_, index_);
    current_ = -1;
    if (!currentWall.isEmpty()) {
        for (std::size_t i = 0; i < layout_.items.size(); ++i) {
            const WallPlaceListItem& item = layout_.items[i];
            if (item.kind == WallPlaceItemKind::wall && index_.wall(item.wall).id == currentWall) {
                current_ = static_cast<int>(i);
                break;
            }
        }
    }
    placeList();
}

// Tops and heights come ready from the layout; only the width is taken from the viewport, which is
// why a resize has to run this again. An empty layout shows the message instead of the list.
void WallPlaceSheet::placeList()
{
    if (layout_.items.empty()) {
        showMessage(l10nOf(this)->meetupPickWallNone());
    } else {
        showList();
    }
    const int width = list_->viewport()->width();
    std::vector<VirtualizedItem> items;
    items.reserve(layout_.items.size());
    for (const WallPlaceListItem& item : layout_.items) {
        items.push_back(VirtualizedItem{wallPlaceItemKey(item, index_),
                                        item.kind == WallPlaceItemKind::wall ? wallPlaceRowKind : wallPlaceHeadingKind,
                                        QRect(0, item.top, width, item.height)});
    }
    list_->setItems(std::move(items), layout_.contentHeight, wallPlaceSheetMetrics::preparedMargin);
}

QWidget* WallPlaceSheet::makeItem(int item, QWidget* spare)
{
    const WallPlaceListItem& entry = layout_.items[static_cast<std::size_t>(item)];
    QWidget* widget = spare;
    if (!widget) {
        if (entry.kind == WallPlaceItemKind::wall) {
            // The callback asks the row for its item at the time of the tap, because the row may
            // have been refilled for another item since it was made.
            widget = new WallPlaceRow([this](WallPlaceRow* row) { pickItem(row->item()); }, list_->content());
        } else {
            widget = new WallPlaceHeading(list_->content());
        }
    }
    if (!spare) widget->installEventFilter(this);  // a drag on a row drags the sheet
    fillItem(widget, item);
    return widget;
}

void WallPlaceSheet::fillItem(QWidget* widget, int item)
{
    const WallPlaceListItem& entry = layout_.items[static_cast<std::size_t>(item)];
    // Headings do not hold their item number themselves; this property lets a language change find
    // the entry to fill them from.
    widget->setProperty("wallPlaceItem", item);
    if (entry.kind == WallPlaceItemKind::wall) {
        auto* row = static_cast<WallPlaceRow*>(widget);
        const WallEntity& wall = index_.wall(entry.wall);
        row->setWall(item, wall, pinned_.contains(wall.id));
        row->setCurrent(item == current_);
        return;
    }
    auto* heading = static_cast<WallPlaceHeading*>(widget);
    const auto l = l10nOf(this);
    if (entry.kind == WallPlaceItemKind::indoorHeading) {
        heading->setLook(Glyph::homeWork, brand::blue, l->wallsSpraywallSection());
    } else {
        heading->setLook(Glyph::landscape, QColor::fromRgba(OutdoorColors::green), l->outdoorAreasTitle());
    }
}

bool WallPlaceSheet::showsNothingFound() const
{
    return !showsRows();
}

QString WallPlaceSheet::nothingFoundText() const
{
    return messageText();
}

QString WallPlaceSheet::titleText() const
{
    return title_->text();
}

std::vector<WallPlaceRow*> WallPlaceSheet::rows() const
{
    std::vector<WallPlaceRow*> found;
    for (QWidget* widget : list_->itemWidgets()) {
        if (auto* row = qobject_cast<WallPlaceRow*>(widget)) found.push_back(row);
    }
    return found;
}

std::vector<WallPlaceHeading*> WallPlaceSheet::headings() const
{
    std::vector<WallPlaceHeading*> found;
    for (QWidget* widget : list_->itemWidgets()) {
        if (auto* heading = qobject_cast<WallPlaceHeading*>(widget)) found.push_back(heading);
    }
    return found;
}

void WallPlaceSheet::pickItem(int item)
{
    // A second tap or key while the sheet closes must not pop again, as that could take the page
    // below. closing_ is set only once a navigator is found, so a sheet without one does not lock
    // itself, and before pop, so that a call from within it returns here.
    if (closing_ || item < 0 || static_cast<std::size_t>(item) >= layout_.items.size()) return;
    const WallPlaceListItem& entry = layout_.items[static_cast<std::size_t>(item)];
    if (entry.kind != WallPlaceItemKind::wall) return;
    router::Navigator* navigator = router::Navigator::maybeOf(this);
    if (!navigator) return;
    closing_ = true;
    navigator->pop(index_.wall(entry.wall));
}

void WallPlaceSheet::dismiss()
{
    if (closing_) return;
    router::Navigator* navigator = router::Navigator::maybeOf(this);
    if (!navigator) return;
    closing_ = true;
    navigator->pop();
}

// ---- the keyboard ----

int WallPlaceSheet::nextWallItem(int from, int step) const
{
    // Steps over headings and gives -1 past either end. With heading, wall, wall, heading, wall as
    // items 0 to 4, going down from 2 skips 3 and gives 4; going up from 1 meets only the heading
    // and gives -1. step must not be zero, or the loop would stay on a heading.
    const int count = static_cast<int>(layout_.items.size());
    for (int i = from + step; i >= 0 && i < count; i += step) {
        if (layout_.items[static_cast<std::size_t>(i)].kind == WallPlaceItemKind::wall) return i;
    }
    return -1;
}

int WallPlaceSheet::firstWallItem() const
{
    return nextWallItem(-1, 1);
}

int WallPlaceSheet::lastWallItem() const
{
    return nextWallItem(static_cast<int>(layout_.items.size()), -1);
}

void WallPlaceSheet::setCurrent(int item)
{
    if (item == current_) return;
    current_ = item;
    if (current_ >= 0) {
        const WallPlaceListItem& entry = layout_.items[static_cast<std::size_t>(current_)];
        // A heading above the first row comes into view with it.
        const int top = current_ == firstWallItem() ? 0 : entry.top;
        const int bottom = entry.top + entry.height;
        QScrollBar* bar = list_->verticalScrollBar();
        const int view = list_->viewport()->height();
        // Scrolls no further than needed: with a view of 400 at 100, a row from 480 to 540 ends
        // below 500, so the bar goes to 140; a row at 60 brings it to 60.
        if (top < bar->value()) {
            bar->setValue(top);
        } else if (bottom > bar->value() + view) {
            bar->setValue(bottom - view);
        }
    }
    for (WallPlaceRow* row : rows()) row->setCurrent(row->item() == current_);
}

bool WallPlaceSheet::handleFieldKey(QKeyEvent* event)
{
    // True swallows the key. Down enters the list and stops at its last wall; Up stops at the
    // first and does nothing without a current row. Enter without a current row is left to the
    // field, as are Home, End and Space, which edit the text.
    switch (event->key()) {
    case Qt::Key_Down: {
        const int next = current_ < 0 ? firstWallItem() : nextWallItem(current_, 1);
        if (next >= 0) setCurrent(next);
        return true;
    }
    case Qt::Key_Up: {
        const int previous = current_ < 0 ? -1 : nextWallItem(current_, -1);
        if (previous >= 0) setCurrent(previous);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current_ < 0) return false;
        pickItem(current_);
        return true;
    default: return false;
    }
}

bool WallPlaceSheet::handleListKey(QKeyEvent* event)
{
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        const int next = current_ < 0 ? (step > 0 ? firstWallItem() : lastWallItem()) : nextWallItem(current_, step);
        if (next >= 0) {
            setCurrent(next);
        } else if (step < 0) {
            field_->setFocus(Qt::BacktabFocusReason);
        }
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Shift+Tab may come as Backtab or as Tab with Shift, and both go up. The key moves from
        // wall to wall; past either end, or with no current row, it is not consumed and moves the
        // focus to the next stop.
        const int step = event->key() == Qt::Key_Backtab || shift ? -1 : 1;
        const int next = nextWallItem(current_, step);
        if (current_ < 0 || next < 0) return false;  // the focus moves on
        setCurrent(next);
        return true;
    }
    case Qt::Key_Home:
        setCurrent(firstWallItem());
        return true;
    case Qt::Key_End:
        setCurrent(lastWallItem());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current_ < 0) return false;
        pickItem(current_);
        return true;
    default: return false;
    }
}

bool WallPlaceSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_->input() && event->type() == QEvent::KeyPress) {
        if (handleFieldKey(static_cast<QKeyEvent*>(event))) return true;
    } else if (watched == list_) {
        if (event->type() == QEvent::KeyPress) {
            if (handleListKey(static_cast<QKeyEvent*>(event))) return true;
        } else if (event->type() == QEvent::FocusIn && current_ < 0) {
            // Coming back with Shift+Tab lands on the last wall, any other way on the first; a row
            // that is already current keeps its place.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            setCurrent(reason == Qt::BacktabFocusReason ? lastWallItem() : firstWallItem());
        }
    } else if (watched == list_->viewport() && event->type() == QEvent::Resize) {
        // The rows span the view's width.
        placeList();
    }
    if (handleListMouse(watched, event)) return true;
    return PickerSheet::eventFilter(watched, event);
}

bool WallPlaceSheet::focusNextPrevChild(bool next)
{
    // Focus runs in a ring of field, list and close button; a hidden list is skipped. With three
    // stops, back from the field is (0 + 2) % 3 = 2, the close button, and forward from there is 3
    // % 3 = 0. When none of them has the focus, it enters at the first or last stop by direction.
    std::vector<QWidget*> stops{field_->input()};
    if (list_->isVisibleTo(this)) stops.push_back(list_);
    stops.push_back(close_);
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    const auto at = std::find(stops.begin(), stops.end(), QApplication::focusWidget()) - stops.begin();
    const std::ptrdiff_t target = at >= count ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[static_cast<std::size_t>(target)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// ---- height and drag ----

int WallPlaceSheet::areaHeight() const
{
    // The sheet's frame is placed within the navigator's area; without one, the window.
    const QWidget* frame = parentWidget();
    const QWidget* area = frame && frame->parentWidget() ? frame->parentWidget() : window();
    if (!area || area == this || area->height() <= 0) return wallPlaceSheetMetrics::assumedHeight;
    return area->height();
}

int WallPlaceSheet::heightForWidth(int) const
{
    // The width plays no part: a share of 0.5 of an area 801 high gives 400, rounded down.
    return static_cast<int>(std::floor(areaHeight() * share_));
}

QSize WallPlaceSheet::sizeHint() const
{
    return QSize(wallPlaceSheetMetrics::assumedWidth, heightForWidth(wallPlaceSheetMetrics::assumedWidth));
}

QSize WallPlaceSheet::minimumSizeHint() const
{
    return QSize(0, 0);
}

void WallPlaceSheet::setShare(double share)
{
    if (share == share_) return;
    share_ = share;
    updateGeometry();
    // The frame around the sheet is placed by its host, which is asked directly.
    if (QWidget* frame = parentWidget()) frame->updateGeometry();
}

bool WallPlaceSheet::handleListMouse(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != list_->viewport() && widget->parentWidget() != list_->content())) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Global position, since the sheet changes its height under the pointer and local coordinates
    // would move with it.
    const double y = mouse->globalPosition().y();
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() == Qt::LeftButton) listPress_ = ListPress{y, y, false};
        return false;  // the row still takes its press
    }
    if (!listPress_) return false;
    if (type == QEvent::MouseMove) {
        if (!(mouse->buttons() & Qt::LeftButton)) return false;
        if (!listPress_->dragging) {
            // Small moves stay a tap. lastY is not updated meanwhile, so the first drag step
            // covers the whole way from the press and nothing of the movement is lost.
            if (std::abs(y - listPress_->startY) <= wallPlaceSheetMetrics::dragSlop) return false;
            listPress_->dragging = true;
            if (auto* row = qobject_cast<WallPlaceRow*>(widget)) row->cancelPress();
        }
        QScrollBar* bar = list_->verticalScrollBar();
        // One step gives both the new share and the new scroll. The scroll is set first, while the
        // bar still has the maximum the step was worked out with.
        const WallPlaceListDrag next = wallPlaceListDragStep(WallPlaceListDrag{share_, static_cast<double>(bar->value())},
                                                             y - listPress_->lastY, areaHeight(), bar->maximum());
        listPress_->lastY = y;
        bar->setValue(static_cast<int>(std::lround(next.scroll)));
        setShare(next.share);
        return true;
    }
    // Every release that gets here clears the press. Without a drag it is passed on, so that the
    // row can take it as a tap; after one it is consumed and decides where the sheet rests.
    const bool dragged = std::exchange(listPress_, std::nullopt)->dragging;
    if (!dragged) return false;
    releaseSheet();
    return true;
}

void WallPlaceSheet::releaseSheet()
{
    // Both kinds of drag end here: an empty result closes the sheet as its close button does,
    // otherwise the sheet settles at the given share.
    const std::optional<double> rest = wallPlaceReleasedShare(share_);
    if (!rest) {
        dismiss();
        return;
    }
    setShare(*rest);
}

void WallPlaceSheet::mousePressEvent(QMouseEvent* event)
{
    BottomSheetFrame::mousePressEvent(event);
    // The handle and the header above the field drag the sheet.
    const int dragZone = header_->mapTo(this, QPoint(0, header_->height() - 1)).y();
    // dragZone is the header's last pixel row in the sheet's coordinates: a header 56 high at y 20
    // gives 75, so a press at 75 starts a drag and one at 76 does not.
    if (event->button() == Qt::LeftButton && event->position().y() <= dragZone) {
        dragStartY_ = event->globalPosition().y();
        dragStartShare_ = share_;
    }
}

void WallPlaceSheet::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!dragStartY_) return;
    // Each move is measured from the press and the share it began with, not from the last move, so
    // rounding does not add up. An upward drag gives a negative distance.
    setShare(wallPlaceDraggedShare(dragStartShare_, event->globalPosition().y() - *dragStartY_, areaHeight()));
}

void WallPlaceSheet::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!std::exchange(dragStartY_, std::nullopt)) return;
    releaseSheet();
}

}  // namespace vrex
