/*
 * Shows the walls page: a frosted bar with a search field, a virtualized list of wall, competition
 * and sponsored cards, and a skeleton or an error view in the list's place. Provider values arrive
 * in build(), are copied into members and lead to recompute(), which picks the view and makes the
 * sections, and then to relayout(), which hands item rectangles to the list. Typing enters at
 * recompute() and resizing at relayout(). The list calls back through its delegate to make, refill
 * and place widgets, reading layout_ and sections_, so those two have to be renewed together. A
 * pull at the top or a key starts a refresh, which ends when both reloads do or when a timer
 * fires.
 */
#include "features/walls/presentation/WallsScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/sponsored/SponsoredProviders.h"
#include "core/sponsored/widgets/SponsoredListCard.h"
#include "core/account/AccountProviders.h"
#include "core/analytics/Analytics.h"
#include "core/platform/mac/MacActions.h"
#include "core/providers/AdminProviders.h"
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/ClimbScope.h"
#include "core/walls/Favorites.h"
#include "core/walls/OutdoorColors.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/Skeletons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/SearchField.h"
#include "core/widgets/dialogs/ConfirmSteps.h"
#include "core/widgets/dialogs/OpenLinkDialog.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/walls/data/repair/OutdoorRepairProvider.h"
#include "features/walls/presentation/WallCard.h"
#include "features/walls/presentation/WallsSectionHeaders.h"
#include "features/walls/presentation/WallsSidePill.h"
#include "platform/motion/RepeatingAnimation.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// An ad entry's margin: the walls' tile margin (none in the grid).
QMargins wallsSponsoredMargin(bool grid)
{
    return grid ? QMargins() : QMargins(0, 0, 0, wallsListMetrics::cardMarginBottom);
}

// The refresh indicator: an arc (stroke 2.5) that grows with the pull and stays full while loading.
class WallsRefreshIndicator final : public QWidget {
public:
    explicit WallsRefreshIndicator(QWidget* parent) : QWidget(parent), spin_(wallsScreenMetrics::indicatorTurn)
    {
        setFixedSize(wallsScreenMetrics::indicatorSize, wallsScreenMetrics::indicatorSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        // Each tick of the animation repaints the arc at its new angle.
        spinListener_ = spin_.addListener([this] { update(); });
    }
    // How far the pull has gone (0..1): the arc grows with it.
    void setProgress(double progress)
    {
        progress_ = std::clamp(progress, 0.0, 1.0);
        update();
    }
    // While a reload runs the arc turns, on the app's clock.
    void setSpinning(bool spinning)
    {
        if (spinning) {
            spin_.start();
        } else {
            spin_.stop();
        }
        // Once the animation has stopped no tick follows, so the last state needs its own repaint.
        update();
    }
    bool isSpinning() const { return spin_.isAnimating(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppColors colors = colorsOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.surface);
        painter.drawEllipse(QRectF(rect()));
        QPen pen(colors.accent, wallsScreenMetrics::indicatorStroke, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        const QRectF arc = QRectF(rect()).adjusted(7, 7, -7, -7);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from 3 o'clock. 90 *
        // 16 is therefore 12 o'clock, and subtracting turns the start clockwise: a spin value of
        // 0.25 puts it at 3 o'clock.
        const int start = 90 * 16 - static_cast<int>(spin_.value() * 360 * 16);
        // The negative span draws clockwise. A full pull covers 300 degrees, and the 60 left open
        // make the turning visible; half a pull covers 150.
        painter.drawArc(arc, start, -static_cast<int>(300 * 16 * progress_));
    }

private:
    double progress_ = 0;
    motion::RepeatingAnimation spin_;
    // Declared after spin_, so it is destroyed first and the listener is gone before the animation
    // is.
    ListenerHandle spinListener_;
};

// The list's error view: the red error icon, "Something went wrong" and "Try again".
QWidget* wallsErrorView(QWidget* parent, std::function<void()> retry)
{
    namespace m = wallsScreenMetrics;
    const auto l = catalogueOrFallback(parent);
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("wallsErrorView"));
    auto* column = new QVBoxLayout(view);
    column->addStretch(1);
    const QColor red = brand::errorRed;
    column->addWidget(new IconView(glyphIcon(Glyph::errorOutline), m::errorIconSize, [red](const AppTheme&) { return red; }),
                      0, Qt::AlignHCenter);
    auto* text = new StyledText(l->errorGeneric(), [](const AppTheme& t) { return t.text.bodyLarge; });
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text, 0, Qt::AlignHCenter);
    auto* button = new ActionButton(l->retry(), std::move(retry), [](const AppTheme& t) { return t.textButton; });
    button->setIcon(glyphIcon(Glyph::refresh), 18);
    button->setObjectName(QStringLiteral("wallsRetry"));
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

// The favourite toggle of a card; a failed write is told in the user's words.
QCoro::Task<> wallsScreenToggleFavorite(QPointer<WallsScreen> page, QString uid, QString wallId, bool favorite,
                                        std::optional<QString> cover, QString name)
{
    try {
        // The arguments are taken by value because they must live in the coroutine while it is
        // suspended, when the card that started it may have been refilled or removed.
        co_await toggleWallFavorite(uid, wallId, favorite, cover, name, page.data());
    } catch (...) {
        // The page can be gone by the time the write fails, and then there is nowhere to show the
        // note.
        if (page) router::showNote(vrexNote(userErrorText(page, std::current_exception()), {.error = true}));
    }
}

}  // namespace

// ---- the pull list ----

WallsPullList::WallsPullList(QWidget* parent) : VirtualizedList(parent)
{
    // The list takes no focus, so a click on it can give the focus to the page, whose
    // keyPressEvent() handles the refresh keys.
    setFocusPolicy(Qt::NoFocus);
}

void WallsPullList::wheelEvent(QWheelEvent* event)
{
    // Touchpads report pixels. A plain wheel reports angles, where one notch of 120 counts as 60
    // here.
    const int dy = event->pixelDelta().isNull() ? event->angleDelta().y() / 2 : event->pixelDelta().y();
    // Only upward movement with the list already at its top counts as a pull, and it adds up over
    // several events.
    if (verticalScrollBar()->value() == 0 && dy > 0) {
        pull_ += dy;
        if (onScrolled) onScrolled();
        if (pull_ >= wallsScreenMetrics::pullThreshold) {
            // Cleared before the callbacks run, so the next pull starts from nothing. onPulled
            // comes before the second onScrolled: by then refresh() has set refreshing_, and the
            // scroll callback leaves the indicator alone.
            pull_ = 0;
            if (onPulled) onPulled();
            if (onScrolled) onScrolled();
        }
        event->accept();
        return;
    }
    // Any other wheel movement forfeits what was pulled so far, so two half pulls with a scroll
    // between them do not start a refresh.
    pull_ = 0;
    VirtualizedList::wheelEvent(event);
}

void WallsPullList::scrollContentsBy(int dx, int dy)
{
    // The base class moves the contents first, so onScrolled sees the new position.
    VirtualizedList::scrollContentsBy(dx, dy);
    if (onScrolled) onScrolled();
}

// ---- the page ----

WallsScreen::WallsScreen(Options options, QWidget* parent) : QWidget(parent), options_(options)
{
    namespace m = wallsScreenMetrics;
    setObjectName(QStringLiteral("WallsScreen"));
    // Without focus the page would not receive F5 or Ctrl+R.
    setFocusPolicy(Qt::ClickFocus);
    const auto l = catalogueOrFallback(this);

    list_ = new WallsPullList(this);
    list_->setObjectName(QStringLiteral("wallsList"));
    list_->setDelegate(listDelegate());
    list_->onScrolled = [this] {
        // The indicator is created further down than this callback. During a refresh it belongs to
        // refresh() and finishRefresh(), and a scroll must not hide it or shrink its arc.
        if (indicator_ && !refreshing_) {
            indicator_->setVisible(list_->pull() > 0);
            static_cast<WallsRefreshIndicator*>(indicator_)->setProgress(double(list_->pull()) / m::pullThreshold);
        }
    };
    list_->onPulled = [this] { refresh(); };

    skeleton_ = new SkeletonWallList(this);
    indicator_ = new WallsRefreshIndicator(this);
    indicator_->hide();

    // The bar: the title with three actions, the search field below.
    auto* searchArea = new QWidget;
    searchArea->setAttribute(Qt::WA_TranslucentBackground);
    auto* searchLayout = new QVBoxLayout(searchArea);
    // Starting values: resizeEvent() replaces the side margins with the padding that the list
    // uses.
    searchLayout->setContentsMargins(16, 8, 16, 10);
    field_ = new VrexSearchField(l->search(), searchArea);
    field_->setObjectName(QStringLiteral("wallsSearchField"));
    QFont fieldFont = field_->input()->font();
    fieldFont.setPixelSize(m::searchTextSize);
    field_->input()->setFont(fieldFont);
    field_->setOnChanged([this](const QString& text) { fieldChanged(text); });
    searchLayout->addWidget(field_);

    // Every call appends to actions_, so the order of the calls is the order in the bar, after the
    // link button that is added by hand.
    auto action = [this](Glyph glyph, QString tooltip, std::function<void()> onTap) {
        auto* icon = new IconView(glyphIcon(glyph), m::actionIconSize, [](const AppTheme& t) { return t.colors.textPrimary; });
        auto* button = new HitArea(icon, std::move(onTap), tooltip, m::actionSize);
        button->setToolTip(tooltip);
        actions_.push_back(button);
        return button;
    };
    QPointer<WallsScreen> self(this);
    auto* openLink = new HitArea(new IconView(glyphIcon(Glyph::link), m::actionIconSize,
                                              [](const AppTheme& t) { return t.colors.textPrimary; }),
                                 [self] {
                                     if (self) showOpenLinkDialog(self);
                                 },
                                 l->commonOpenLink(), m::actionSize);
    openLink->setToolTip(l->commonOpenLink());
    actions_.push_back(openLink);
    auto push = [self](const QString& path) {
        return [self, path] {
            if (!self) return;
            // The router is looked up at the tap and not while the page is being built. Outside a
            // router the tap does nothing.
            if (auto* router = router::Router::maybeOf(self)) router->push(path);
        };
    };
    action(Glyph::map, l->mapTitle(), push(QStringLiteral("/walls/map")));
    action(Glyph::add, l->wallsCreate(), push(QStringLiteral("/walls/create")));
    for (HitArea* button : actions_) button->setObjectName(QStringLiteral("wallsAction"));

    // The title starts where the field below it does.
    titleBox_ = new QWidget;
    titleBox_->setAttribute(Qt::WA_TranslucentBackground);
    auto* titleLayout = new QHBoxLayout(titleBox_);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    auto* title = new StyledText(l->wallsTitle(), [](const AppTheme& t) { return t.appBar.title; });
    title->setObjectName(QStringLiteral("wallsTitle"));
    title->setMaxLines(1);
    titleLayout->addWidget(title, 1, Qt::AlignVCenter);
    FrostedAppBar::Options bar;
    bar.titleWidget = titleBox_;
    bar.actions = {actions_.begin(), actions_.end()};
    bar.barHeight = wallsListMetrics::toolbarHeight;
    bar.bottom = searchArea;
    bar.bottomHeight = wallsListMetrics::searchBarHeight;
    appBar_ = new FrostedAppBar(bar, this);

    pill_ = new WallsSidePill(this);
    pill_->hide();

    findListener_ = MacActions::find().addListener([self] {
        if (self) self->findRequested();
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
    // Made after the widgets because build() reaches the list, the field, the pill and the
    // indicator.
    consumer_ = new providers::Consumer(this, [this](providers::WidgetRef& ref) { build(ref); });
    // Gives the page a consistent first state from the members alone, whether or not the consumer
    // has run yet.
    recompute();
}

WallsScreen::~WallsScreen() = default;

void WallsScreen::fieldChanged(const QString& text)
{
    // One search is reported when the field goes from empty to filled: typing b, o, a sends a
    // single event, and clearing the field and typing again sends another. The test needs the old
    // query_, so it has to come before the assignment.
    if (query_.isEmpty() && !text.isEmpty()) {
        EventDetails details;
        details.key = QStringLiteral("walls");
        // A callback given in the options takes the place of the shared analytics object.
        if (options_.track) options_.track(QStringLiteral("search"), details);
        else Analytics::instance().track(QStringLiteral("search"), details);
    }
    query_ = text;
    recompute();
}

void WallsScreen::findRequested()
{
    // Only the page on top (or one outside any navigator) takes the focus.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* host = qobject_cast<router::PageHost*>(up)) {
            // The nearest host decides, and hosts further up are not asked. A host without a
            // navigator does not block the focus.
            if (!host->navigator() || host->navigator()->top() != host->entry()) return;
            break;
        }
    }
    field_->input()->setFocus(Qt::ShortcutFocusReason);
}

// Copies what the providers hold into members, which the rest of the page reads. Every path ends
// in recompute(), so the sections, the tiles and the layout are renewed after any change.
void WallsScreen::build(providers::WidgetRef& ref)
{
    const auto walls = ref.watch(allWallsProvider);
    side_ = ref.watch(wallsSideProvider);
    const auto competitions = ref.watch(activeCompetitionProvider);
    const std::optional<AppUser> user = ref.watch(currentUserProvider);
    admin_ = ref.watch(adminModeEffectiveProvider);
    ref.watch(outdoorRepairProvider);
    SponsoredListPlan plan = watchSponsoredListPlan(ref, SponsoredPlacement::walls);
    // Measured ad heights hold for one plan only. The comparison has to come before the move
    // below, which replaces the old plan.
    if (!(plan == plan_)) adHeights_.clear();
    plan_ = std::move(plan);
    uid_ = user ? std::optional<QString>(user->uid) : std::nullopt;
    // The favourites of the cards made now: a change rebuilds them.
    for (QWidget* widget : list_->itemWidgets()) {
        if (auto* card = qobject_cast<WallCard*>(widget)) ref.watch(isWallFavoriteProvider(card->data().wallId));
    }

    // An error counts only once loading has ended. While a retry runs without a value neither
    // branch is taken, so the error view stays up until the result is there.
    if (walls.hasError() && !walls.isLoading()) {
        error_ = walls.error();
        // sections_ may still point into the records released here, so nothing may read it before
        // recompute() has run.
        walls_.reset();
    } else if (walls.hasValue()) {
        error_ = nullptr;
        walls_ = walls.sharedValue();  // the sections point into it: recompute() below makes them again
    }
    running_.clear();
    scheduled_.clear();
    // While the competitions load or after they fail, both lists stay empty: the page shows its
    // walls without pinned cards and reports no error for them.
    if (!competitions.isLoading() && !competitions.hasError()) {
        if (const auto* list = competitions.valueOrNull()) {
            for (const CompetitionEntity& competition : *list) {
                if (competition.status == CompetitionStatus::running) running_.push_back(competition);
                if (competition.status == CompetitionStatus::scheduled) scheduled_.push_back(competition);
            }
        }
    }
    // Each flag drops when its provider is no longer loading, so a failed reload counts as
    // finished too. The indicator stops only when both are down.
    if (refreshing_) {
        if (!walls.isLoading()) wallsReloading_ = false;
        if (!competitions.isLoading()) compsReloading_ = false;
        if (!wallsReloading_ && !compsReloading_) finishRefresh();
    }
    recompute();
}

void WallsScreen::recompute()
{
    // An error wins over walls that are present, and the skeleton shows only when there is
    // neither.
    showing_ = error_ ? Showing::error : walls_ ? Showing::list : Showing::skeleton;
    // The sections need a list that outlives them, and the overload for temporaries is deleted. A
    // static empty list meets that before any walls have arrived.
    static const WallList none;
    sections_ = wallsSections(walls_ ? *walls_ : none, query_, side_);
    // A search drops the plan's settings from the mix. Only the indoor count goes in, so sponsored
    // entries are never placed among the outdoor walls.
    const bool noAds = !query_.isEmpty() || plan_.isEmpty();
    tiles_ = noAds ? mixSponsored(static_cast<int>(sections_.indoor.size()), ListPlacement{})
                   : mixSponsored(static_cast<int>(sections_.indoor.size()), plan_.settings);
    skeleton_->setVisible(showing_ == Showing::skeleton);
    list_->setVisible(showing_ == Showing::list);
    // The view is made once per stretch of error, and later calls in that state keep it.
    if (showing_ == Showing::error && !error_view_) {
        QPointer<WallsScreen> self(this);
        error_view_ = wallsErrorView(this, [self] {
            if (self) providers::containerOf(self).invalidate(allWallsProvider);
        });
        error_view_->show();
    } else if (showing_ != Showing::error && error_view_) {
        // Deletion waits for the event loop, since this may run while the view's own retry button
        // is still handling its click. Hiding takes effect at once.
        error_view_->deleteLater();
        error_view_->hide();
        error_view_ = nullptr;
    }
    // hasOutdoor ignores the search text, so the pill does not vanish while the user types.
    pill_->setVisible(showing_ == Showing::list && sections_.hasOutdoor);
    // Text the user has just typed equals query_ already. Skipping the write avoids disturbing the
    // cursor and setting off another change.
    if (field_->text() != query_) field_->setText(query_);
    list_->setActive(showing_ == Showing::list);
    relayout();
}

double WallsScreen::textScale() const
{
    // The platform text scaler: the application font against the 14 px the styles are made for.
    const QFont font = QApplication::font();
    // pixelSize() is -1 for a font given in points. The size is then converted at 96 dots per
    // inch: 9 points become 12 pixels.
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    return pixels > 0 ? pixels / 13.0 : 1.0;
}

// Turns the current sections and tiles into positions and passes them to the list. It has to
// follow each change of sections_, because the indexes in layout_ are used to look up walls there
// without a bounds check.
void WallsScreen::relayout()
{
    WallsListInput input;
    input.sections = &sections_;
    input.running = running_;
    input.scheduled = scheduled_;
    input.tiles = tiles_;
    input.adHeight = [this](int adIndex, int width) {
        // The height is the picked campaign's at that width: slots showing one campaign measure once.
        const std::optional<SponsoredCampaign> picked = SponsoredListCard::campaignFor(plan_, adIndex, kWallsListSeed);
        // Without a campaign for this slot the entry takes up no height.
        if (!picked) return 0;
        const auto key = std::make_pair(picked->id, width);
        if (const auto it = adHeights_.find(key); it != adHeights_.end()) return it->second;
        // A temporary card, built only to be measured. It gets the one-column margin, since the
        // layout asks for heights in that mode only and expects the margin to be included.
        const SponsoredListCard measured(plan_, adIndex, kWallsListSeed, wallsSponsoredMargin(false), false);
        return adHeights_[key] = measured.heightForWidth(width);
    };
    // Before the list has been given a size its viewport can be empty, and the page's own width
    // stands in.
    layout_ = layoutWallsList(input, list_->viewport()->width() > 0 ? list_->viewport()->width() : width(), textScale());
    std::vector<VirtualizedItem> items;
    items.reserve(layout_.items.size());
    for (const WallsListItem& item : layout_.items) {
        const bool card = item.kind == WallsListItem::Kind::indoorCard || item.kind == WallsListItem::Kind::outdoorCard;
        // Indoor and outdoor cards are one kind of widget, filled again as the list scrolls.
        items.push_back(VirtualizedItem{QString::number(int(item.kind)) + QLatin1Char(':') + idOf(item), card ? 1 : 0,
                                        item.rect});
    }
    // A list shorter than the page still takes the pull (the wheel at the top), without a scroll bar.
    list_->setItems(std::move(items), layout_.totalHeight, layout_.preparedMargin);
}

// Gives the part of an item's identity that follows its kind. relayout() puts the kind's number in
// front, so wall "abc" is "2:abc" indoors and "5:abc" outdoors, and a competition with the same id
// cannot be mistaken for either.
QString WallsScreen::idOf(const WallsListItem& item) const
{
    using Kind = WallsListItem::Kind;
    switch (item.kind) {
    case Kind::indoorCard: return sections_.indoor[static_cast<std::size_t>(item.index)]->id;
    case Kind::outdoorCard: return sections_.outdoor[static_cast<std::size_t>(item.index)]->id;
    case Kind::runningComp: return running_[static_cast<std::size_t>(item.index)].id;
    case Kind::scheduledComp: return scheduled_[static_cast<std::size_t>(item.index)].id;
    case Kind::sponsored: {
        // Another campaign at the entry is another card.
        const auto picked = SponsoredListCard::campaignFor(plan_, item.index, kWallsListSeed);
        return QString::number(item.index) + QLatin1Char(':') + (picked ? picked->id : QString());
    }
    // A layout holds at most one header of each sort, so the kind alone identifies it.
    case Kind::sprayHeader:
    case Kind::outdoorHeader: return QString();
    }
    return QString();
}

// Null for anything but a wall card. The callers that dereference the result rely on a WallCard
// widget standing for a wall item only.
const WallEntity* WallsScreen::wallOf(const WallsListItem& item) const
{
    if (item.kind == WallsListItem::Kind::indoorCard) return sections_.indoor[static_cast<std::size_t>(item.index)];
    if (item.kind == WallsListItem::Kind::outdoorCard) return sections_.outdoor[static_cast<std::size_t>(item.index)];
    return nullptr;
}

VirtualizedList::Delegate WallsScreen::listDelegate()
{
    VirtualizedList::Delegate delegate;
    // The index is a position in layout_.items, which relayout() passes to the list in the same
    // order.
    delegate.make = [this](int index, QWidget* spare) {
        return makeItem(layout_.items[static_cast<std::size_t>(index)], spare);
    };
    // Refills wall cards and the count in the outdoor header. Widgets of the other kinds keep what
    // they were made with.
    delegate.refresh = [this](QWidget* widget, int index) {
        const WallsListItem& item = layout_.items[static_cast<std::size_t>(index)];
        if (auto* card = qobject_cast<WallCard*>(widget)) {
            updateCard(card, *wallOf(item), item.rect.width());
        } else if (auto* header = qobject_cast<OutdoorSectionHeader*>(widget)) {
            header->setCount(item.index);
        }
    };
    delegate.placed = [this] {
        // Cards made or refilled in this pass show walls whose favourite state build() has not
        // watched yet, so another build is requested. Clearing the flag afterwards keeps a pass
        // without such cards from asking again.
        if (newCards_ && consumer_) consumer_->markNeedsBuild();
        newCards_ = false;
        // The bar, the indicator and the pill lie over the list, and the order of these calls
        // decides which of them is on top.
        appBar_->raise();
        indicator_->raise();
        pill_->raise();
    };
    return delegate;
}

QWidget* WallsScreen::makeItem(const WallsListItem& item, QWidget* spare)
{
    using Kind = WallsListItem::Kind;
    QWidget* content = list_->content();
    switch (item.kind) {
    case Kind::runningComp:
        // made_ counts widgets that were constructed. A card that is reused further down does not
        // raise it.
        ++made_;
        return new PinnedCompCard(running_[static_cast<std::size_t>(item.index)], content);
    case Kind::scheduledComp:
        ++made_;
        return new PinnedCompCard(scheduled_[static_cast<std::size_t>(item.index)], content);
    case Kind::sponsored:
        ++made_;
        // The walls' tile margin: none in the grid's cells, which the card fills.
        return new SponsoredListCard(plan_, item.index, kWallsListSeed, wallsSponsoredMargin(layout_.grid), layout_.grid,
                                     content);
    case Kind::sprayHeader:
        ++made_;
        return new SprayWallSectionHeader(content);
    case Kind::outdoorHeader:
        ++made_;
        return new OutdoorSectionHeader(item.index, content);
    case Kind::indoorCard:
    case Kind::outdoorCard: {
        // Set for a reused card as well, because it now shows a different wall.
        newCards_ = true;
        // The cast yields null when there is no spare or it is not a wall card, and a new card is
        // made below.
        if (auto* card = qobject_cast<WallCard*>(spare)) {
            card->setData(cardDataOf(*wallOf(item), item.rect.width()));
            return card;
        }
        ++made_;
        return new WallCard(cardDataOf(*wallOf(item), item.rect.width()), content);
    }
    }
    return new QWidget(content);
}

void WallsScreen::updateCard(WallCard* card, const WallEntity& wall, int width)
{
    card->setData(cardDataOf(wall, width));
}

// Collects everything a card shows, along with the actions that the current user may take. The
// callbacks capture copies instead of the wall itself, because a reload can replace the records
// before the user taps.
WallCardData WallsScreen::cardDataOf(const WallEntity& wall, int width)
{
    WallCardData data;
    data.wallId = wall.id;
    data.name = wall.name;
    data.coverUrl = wall.ownCoverPhotoUrl();
    data.photoCandidates = wall.ownPhotoCandidates();
    data.location = wall.location;
    data.routeCount = wall.routeCount;
    data.hidden = wall.hidden;
    if (wall.isOutdoor()) data.tint = outdoorTint(wall.tint);
    if (wall.rock) data.rockLabel = rockLabel(this, *wall.rock);
    data.placeQuery = wallCoverPlaceQuery(wall);
    if (!wall.wikiPhotos.empty()) data.wikiPhoto = wall.wikiPhotos.front();
    data.autoImageUrl = wall.autoImageUrl;
    data.childCover = !wall.isOutdoor() && !wall.hidden;
    // Takes the value as it is now without subscribing. The watching is done in build().
    data.favorite = read(this, isWallFavoriteProvider(wall.id));
    QPointer<WallsScreen> self(this);
    // Without a signed-in user the card gets no favourite action.
    if (uid_) {
        const QString uid = *uid_;
        const bool favorite = data.favorite;
        const std::optional<QString> cover = wall.coverPhotoUrl();
        const QString id = wall.id;
        const QString name = wall.name;
        // favorite is the state at the time the card was filled, so the card needs fresh data
        // after a change for the next tap to pass the right value.
        data.onToggleFavorite = [self, uid, id, favorite, cover, name] {
            if (self) wallsScreenToggleFavorite(self, uid, id, favorite, cover, name);
        };
    }
    // The delete action exists only while admin mode is in effect.
    if (admin_) {
        const WallEntity copy = wall;
        data.onDelete = [self, copy] {
            if (self) runUnawaited(self->deleteWall(copy));
        };
    }
    // Grid cells are spaced by the grid itself. In one column the card keeps its default margin,
    // which the layout has counted in the card's height.
    if (layout_.grid) data.margin = QMargins();
    data.width = width;
    return data;
}

// The wall comes by value because the coroutine waits for the user and then for the repository,
// and the list may be reloaded in the meantime.
QCoro::Task<> WallsScreen::deleteWall(WallEntity wall)
{
    const auto l = catalogueOrFallback(this);
    std::vector<ConfirmStep> steps = {
        {l->woDeleteBody1(wall.name), l->woDeleteTitle(), l->delete_button()},
        {l->woDeleteBody2(), l->woSureTitle(), l->commonYesContinue()},
        {l->woCannotUndo(), l->woReallyTitle(), l->commonIUnderstand()},
        {l->woDeleteBody3(wall.name), l->woLastConfirm(), l->woDeleteForGood()},
    };
    const bool confirmed = co_await whileAlive(this, confirmSteps(this, std::move(steps)));
    // Unless the steps end in a confirmation, nothing is touched.
    if (!confirmed) co_return;
    std::shared_ptr<WallRepository> repository = read(this, wallRepositoryProvider);
    // The failure comes back as a value, so it can be tested here without a try block.
    const TaskFailure failure = co_await whileAlive(this, failureOf(repository->deleteWall(wall.id, true)));
    if (failure) {
        router::showNote(vrexNote(userErrorText(this, failure.error), {.error = true}));
        co_return;
    }
    // Reached only after a successful delete. The card is not removed by hand: the provider is
    // made to load again, and the new list arrives through build().
    providers::containerOf(this).invalidate(allWallsProvider);
}

// Starts a reload of walls and competitions. The flags are set before the providers are
// invalidated, so a build that follows finds the refresh under way and can end it.
void WallsScreen::refresh()
{
    // A second pull or key press during a refresh is ignored.
    if (refreshing_) return;
    refreshing_ = true;
    wallsReloading_ = true;
    compsReloading_ = true;
    indicator_->show();
    static_cast<WallsRefreshIndicator*>(indicator_)->setProgress(1);
    static_cast<WallsRefreshIndicator*>(indicator_)->setSpinning(true);
    QPointer<WallsScreen> self(this);
    // Failures and the time-out are swallowed: the indicator just stops.
    refreshTimer_ = clock::Clock::current().singleShot(wallsScreenMetrics::refreshLimit, [self] {
        // The time-out only stops the indicator. Nothing is cancelled, and results that come later
        // still reach the page through build().
        if (self) self->finishRefresh();
    });
    auto& container = providers::containerOf(this);
    container.invalidate(activeCompetitionProvider);
    container.invalidate(allWallsProvider);
    // The reloading flags are cleared in build(), so the refresh depends on one taking place.
    if (consumer_) consumer_->markNeedsBuild();
}

// Reached from build() when both reloads are done, or from the timer. Clearing refreshing_ hands
// the indicator back to the scroll callback and allows the next refresh.
void WallsScreen::finishRefresh()
{
    refreshing_ = false;
    // A timer left running could cut short a refresh started later.
    refreshTimer_.cancel();
    static_cast<WallsRefreshIndicator*>(indicator_)->setSpinning(false);
    indicator_->hide();
}

// Lists only the cards that have a widget at the moment, not every wall in the sections.
std::vector<WallCard*> WallsScreen::cards() const
{
    std::vector<WallCard*> result;
    for (QWidget* widget : list_->itemWidgets()) {
        if (auto* card = qobject_cast<WallCard*>(widget)) result.push_back(card);
    }
    return result;
}

WallCard* WallsScreen::cardOf(const QString& wallId) const
{
    for (WallCard* card : cards()) {
        if (card->data().wallId == wallId) return card;
    }
    // Null also for a wall that exists but has no card right now, for instance because it is
    // scrolled far away or filtered out.
    return nullptr;
}

void WallsScreen::resizeEvent(QResizeEvent* event)
{
    namespace m = wallsScreenMetrics;
    QWidget::resizeEvent(event);
    appBar_->setGeometry(0, 0, width(), appBar_->preferredHeight());
    // The same padding function and limit as in layoutWallsList(), so the search field lines up
    // with the cards.
    const int side = static_cast<int>(std::round(contentSidePaddingFor(width(), wallsListMetrics::maxContentWidth)));
    if (titleBox_->layout()) {
        const int barInset =
            std::max(0, titleBox_->mapTo(appBar_, QPoint(0, 0)).x() - titleBox_->layout()->contentsMargins().left());
        titleBox_->layout()->setContentsMargins(std::max(0, side - barInset), 0, 0, 0);
    }
    if (auto* area = field_->parentWidget(); area && area->layout()) area->layout()->setContentsMargins(side, 8, side, 10);
    // The list covers the whole page and its content passes under the bar. The layout's top inset
    // keeps the first item clear of it.
    list_->setGeometry(rect());
    // 56 + 60 + 8 = 124, which equals the layout's top inset when there is no safe inset, so the
    // skeleton starts where the first item will.
    const int top = wallsListMetrics::toolbarHeight + wallsListMetrics::searchBarHeight + wallsListMetrics::topGap;
    skeleton_->setGeometry(0, top, width(), std::max(0, height() - top));
    if (error_view_) error_view_->setGeometry(rect());
    indicator_->move((width() - indicator_->width()) / 2, top);
    const QSize pill = pill_->sizeHint();
    pill_->setGeometry((width() - pill.width()) / 2, height() - m::sidePillBottom - pill.height(), pill.width(),
                       pill.height());
    // The number of columns and the card widths depend on the new width, while the sections do
    // not, so recompute() is not needed.
    relayout();
}

void WallsScreen::keyPressEvent(QKeyEvent* event)
{
    // Other modifiers held along with Ctrl do not matter. On macOS Qt reports the Command key as
    // ControlModifier.
    if (event->key() == Qt::Key_F5 || (event->key() == Qt::Key_R && event->modifiers() & Qt::ControlModifier)) {
        refresh();
        return;
    }
    // Passing other keys on lets the base class leave them to the parent widget.
    QWidget::keyPressEvent(event);
}

void WallsScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The colour is read at each paint, which is why the theme watcher only has to call update().
    painter.fillRect(rect(), colorsOf(this).background);
}

QWidget* makeWallsScreen(const router::RouteState&)
{
    // The route's state is not used. The page is made without a parent, so the caller has to take
    // it over.
    return new WallsScreen;
}

}  // namespace vrex
