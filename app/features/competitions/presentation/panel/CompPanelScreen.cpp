/*
 * Shows the competition panel: an app bar over a stack that holds the loader, the error, the empty
 * state or the list. A provider consumer picks the list by role, filters it with compPanelVisible
 * and hands the outcome to present, which keeps the tiles as they are or lets rebuildList start
 * anew. rebuildList makes the empty state or the first page of tiles; the scroll bar's signals
 * then call makeMoreTiles for the rest. state_ ties these together: tiles are added only in
 * State::list.
 */
#include "features/competitions/presentation/panel/CompPanelScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/competitions/CompetitionsProviders.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/AsyncPageStack.h"
#include "core/widgets/EmptyState.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/competitions/presentation/panel/CompPanelRules.h"
#include "features/competitions/presentation/panel/CompPanelTile.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"
#include "platform/router/Router.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace vrex {

namespace pm = compPanelScreenMetrics;

namespace {

// Nobody signed in gives an empty uid, which compPanelVisible matches to no draft.
QString compPanelUid(const std::optional<AppUser>& user)
{
    return user ? user->uid : QString();
}

}  // namespace

// The widgets come first and the language watch and the consumer last, because their callbacks use
// title_, add_, rows_ and pages_.
CompPanelScreen::CompPanelScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("compPanelScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* plus = new IconView(glyphIcon(Glyph::add), pm::addIconSize, [](const AppTheme& t) { return t.appBar.foreground; });
    add_ = new HitArea(plus, TapGuard::wrap([this] { create(); }), QString(), FrostedAppBar::leadingSize);
    add_->setObjectName(QStringLiteral("compPanelAdd"));
    // Hidden until present knows the role and shows it to an organizer.
    add_->hide();
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setMaxLines(1);
    bar_ = new FrostedAppBar({.titleWidget = title_, .actions = {add_}}, this);
    outer->addWidget(bar_);

    emptyPage_ = new QWidget;
    // The layout installs itself on emptyPage_; rebuildList reaches it again through layout().
    new QVBoxLayout(emptyPage_);

    scroll_ = new PlainScrollArea;
    scroll_->setObjectName(QStringLiteral("compPanelList"));
    auto* column = new QWidget;
    rows_ = new QVBoxLayout(column);
    rows_->setSpacing(pm::tileGap);
    // This stretch takes the spare height, so a few tiles stay together at the top. It has to
    // remain the last item, since makeMoreTiles inserts just before it.
    rows_->addStretch(1);
    scroll_->setWidget(column);
    pages_ = new AsyncPageStack({.content = scroll_, .empty = emptyPage_, .loaderSize = pm::loaderSize}, this);
    outer->addWidget(pages_, 1);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { makeMoreTiles(); });
    // A new page of tiles lengthens the range while the value stays put, so the distance to the
    // end is checked again here and not only on scrolling.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { makeMoreTiles(); });

    usePageBackground(this);
    Adaptive::watchViewWidth(this, [this](double) {
        // Each tile already keeps shadowRoom free around its card, so that much is taken off the
        // side. With a padding of 16 the margin is 10, and the tile's own 6 puts the card's edge
        // at 16; a padding under 6 gives 0, not a negative margin.
        const int side = std::max(0, int(contentSidePadding(this)) - compPanelTileMetrics::shadowRoom);
        rows_->setContentsMargins(side, pm::topGap, side, pm::bottomGap);
    });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.compPanelTitle());
        add_->setToolTip(l.compCreate());
        add_->setAccessibleName(l.compCreate());
        // The empty state gets its texts when it is made, so a new language needs a new one. While
        // loading or failed there is no list to rebuild.
        if (state_ == State::empty || state_ == State::list) rebuildList();
    });

    // The source follows the role: every competition for an organizer, the co-organised ones else.
    new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        const bool organizer = ref.watch(isOrganizerProvider);
        const bool admin = ref.watch(isAdminProvider);
        const QString uid = compPanelUid(ref.watch(currentUserProvider));
        const bool filter = ref.watch(profanityFilterProvider);
        // Only the list of the current role is watched; the other provider is left alone.
        const providers::AsyncValue<std::vector<CompetitionEntity>> value =
            organizer ? ref.watch(allCompetitionsProvider) : ref.watch(coAuthoredCompetitionsProvider);
        // The error is tested first, so a failure wins over a list the value may still carry.
        if (value.hasError()) {
            present(nullptr, value.error(), organizer, filter);
        } else if (const auto* list = value.valueOrNull()) {
            const std::vector<CompetitionEntity> visible = compPanelVisible(*list, admin, uid);
            present(&visible, nullptr, organizer, filter);
        } else {
            present(nullptr, nullptr, organizer, filter);
        }
    });
}

CompPanelScreen::~CompPanelScreen() = default;

// A null list without an error means loading. The list is read only during the call, as shown_
// takes a copy, so the caller may pass a local. The add action is set before the early returns and
// so follows the role in every state.
void CompPanelScreen::present(const std::vector<CompetitionEntity>* list, std::exception_ptr error, bool organizer,
                              bool filter)
{
    add_->setVisible(organizer);
    if (error) {
        // Set directly instead of through setState, because showError needs the exception. shown_
        // and tiles_ stay as they were.
        state_ = State::error;
        pages_->showError(error)->setObjectName(QStringLiteral("compPanelError"));
        return;
    }
    if (!list) {
        setState(State::loading);
        return;
    }
    // The same competitions keep their tiles (and the focus and scroll position with them).
    const bool same = *list == shown_ && madeWithFilter_ == filter && (state_ == State::list || state_ == State::empty);
    // The state belongs to the test: after the loader or an error an equal list must still go
    // through rebuildList, or the stack would not return to the tiles.
    if (same) return;
    shown_ = *list;
    // Titles are censored when a tile sets its texts, so a changed filter calls for new tiles even
    // if the list is equal. Before the first list the optional is empty and equals neither value.
    madeWithFilter_ = filter;
    rebuildList();
}

void CompPanelScreen::setState(State state)
{
    state_ = state;
    switch (state) {
    case State::loading: pages_->showLoading(); break;
    case State::error: break;  // shown with its error in present
    case State::empty: pages_->showEmpty(); break;
    case State::list: pages_->showContent(); break;
    }
}

void CompPanelScreen::rebuildList()
{
    const auto l = l10nOf(this);
    // Without a catalogue nothing is touched: the tiles and the visible page stay.
    if (!l) return;
    // The old tiles go at once, so the column holds just its stretch when the new ones are
    // inserted.
    for (CompPanelTile* tile : tiles_) {
        rows_->removeWidget(tile);
        delete tile;
    }
    tiles_.clear();
    if (shown_.empty()) {
        // The old empty state lives on until the event loop deletes it; empty_ points to its
        // successor by then.
        if (empty_) empty_->deleteLater();
        // Everybody who sees the empty panel may start a competition from it.
        empty_ = new VrexEmptyState(glyphIcon(Glyph::emojiEvents), l->compPanelEmpty(), l->compCreate(),
                                    TapGuard::wrap([this] { create(); }), VrexEmptyState::defaultPadding, emptyPage_);
        if (ActionButton* button = empty_->actionButton()) {
            button->setObjectName(QStringLiteral("compPanelEmptyCreate"));
            button->setIcon(glyphIcon(Glyph::add), pm::emptyButtonIconSize);
        }
        emptyPage_->layout()->addWidget(empty_);
        setState(State::empty);
        return;
    }
    // The state has to be set first, since makeMoreTiles returns in any other. tiles_ is empty
    // here, so the first page is made wherever the scroll bar stands.
    setState(State::list);
    makeMoreTiles();
}

void CompPanelScreen::makeMoreTiles()
{
    if (state_ != State::list || tiles_.size() >= shown_.size()) return;
    QScrollBar* bar = scroll_->verticalScrollBar();
    // A page more while the end of what is made is within a viewport's height of the bottom.
    const bool nearEnd = tiles_.empty() || bar->maximum() - bar->value() < scroll_->viewport()->height();
    if (!nearEnd) return;
    // tiles_.size() is also the index of the next competition to show. With 45 competitions the
    // calls make tiles 0 to 19, 20 to 39 and 40 to 44, and later calls return at the top.
    const std::size_t end = std::min(shown_.size(), tiles_.size() + pm::pageSize);
    for (std::size_t i = tiles_.size(); i < end; ++i) {
        auto* tile = new CompPanelTile(shown_[i]);
        rows_->insertWidget(rows_->count() - 1, tile);
        tiles_.push_back(tile);
    }
}

// Serves both the app bar's action and the empty state's button; without a router above the page
// it does nothing.
void CompPanelScreen::create()
{
    if (auto* router = router::Router::maybeOf(this)) router->push(QStringLiteral("/comp-panel/create"));
}

QWidget* makeCompPanelScreen(const router::RouteState&)
{
    return new CompPanelScreen;
}

}  // namespace vrex
