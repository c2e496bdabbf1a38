/*
 * Shows one wall's climbers as a ranked, live list inside a ListPage, which supplies the bar, the
 * loader, the error view and the empty page. The constructor subscribes to the wall's sends; an
 * update arrives as an async value and takes the loading, error or entries path, which sets state_
 * together with what the page shows. The ranking is kept in entries_, and the list's delegate
 * reads it by index whenever a card is made or refreshed, so entries_ must be replaced before the
 * matching rows are handed over.
 */
#include "features/walls/presentation/people/WallLeaderboardScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/ascents/AscentProviders.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/layout/ListPage.h"
#include "features/walls/presentation/people/LeaderboardCard.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"


namespace vrex {

namespace {

// Cards are filled again as the list scrolls: one kind.
constexpr int leaderboardCardKind = 1;

}  // namespace

WallLeaderboardScreen::WallLeaderboardScreen(QString wallId, QString wallName, QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), wallName_(std::move(wallName))
{
    namespace m = wallLeaderboardMetrics;
    setObjectName(QStringLiteral("wallLeaderboardScreen"));
    page_ = ListPage::filling(this, {.name = QStringLiteral("wallLeaderboard"),
                          .back = ListPage::Back::automatic,
                          .barHeight = m::barHeight,
                          .behindBar = true,
                          .body = ListPage::Body::virtualized,
                          .spacing = {.top = m::listTopGap, .bottom = m::listBottom, .gap = m::cardGap},
                          .empty = ListMessageLook{.icon = glyphIcon(Glyph::emojiEvents),
                                                   .iconSize = m::trophySize,
                                                   .iconColour =
                                                       [](const AppTheme& t) {
                                                           return withOpacity(t.colors.accent,
                                                                              wallLeaderboardMetrics::trophyOpacity);
                                                       },
                                                   .gap = m::emptyGap,
                                                   .textStyle =
                                                       [](const AppTheme& t) {
                                                           return t.text.bodyLarge.withColor(t.colors.textSecondary);
                                                       },
                                                   .padding = m::emptyPadding},
                          .loaderSize = m::loaderSize});
    VirtualizedList* list = page_->list();
    // A spare card is filled again instead of making a new one. The static casts hold because
    // showEntries gives every row the same reuseKind, so a spare was made by this delegate too.
    list->setDelegate({.make =
                           [this, list](int index, QWidget* spare) -> QWidget* {
                               auto* card = spare ? static_cast<LeaderboardCard*>(spare)
                                                  : new LeaderboardCard(list->content());
                               // The rank is the place in the list: row 0 passes 1, row 4 passes
                               // 5. at() throws if the index lies outside entries_.
                               card->setEntry(entries_.at(std::size_t(index)), index + 1);
                               return card;
                           },
                       .refresh =
                           [this](QWidget* widget, int index) {
                               static_cast<LeaderboardCard*>(widget)->setEntry(entries_.at(std::size_t(index)), index + 1);
                           }});

    // The title has a translated part, so it is built again along with the empty text.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        page_->setEmptyText(l.lbNoData());
        showTitle();
    });
    // The bool is ignored because showTitle filters the stored raw name afresh.
    profanityScope.watch(this, [this](const bool&) { showTitle(); });

    // A failure can come inside the async value or through the watch's own error callback; both
    // end in showError, so the page looks the same for either.
    providers::watch(
        this, wallSendsProvider(wallId_),
        [this](const providers::AsyncValue<std::vector<RouteStat>>& sends) {
            sends.when([this](const std::vector<RouteStat>& records) { showEntries(buildRanking(records)); },
                       [this](std::exception_ptr error) { showError(error); }, [this] { showLoading(); });
        },
        [this](std::exception_ptr error) { showError(error); });
}

WallLeaderboardScreen::~WallLeaderboardScreen() = default;

// The parts belong to the page, so these accessors forward to it and the screen keeps no second
// set of pointers.
FrostedAppBar* WallLeaderboardScreen::appBar() const { return page_->appBar(); }
StyledText* WallLeaderboardScreen::titleText() const { return page_->titleText(); }
HitArea* WallLeaderboardScreen::backButton() const { return page_->backButton(); }
ClimberLoader* WallLeaderboardScreen::loader() const { return page_->loader(); }
AsyncErrorView* WallLeaderboardScreen::errorView() const { return page_->errorView(); }
QWidget* WallLeaderboardScreen::emptyPage() const { return page_->emptyPage(); }
IconView* WallLeaderboardScreen::trophy() const { return page_->emptyIcon(); }
StyledText* WallLeaderboardScreen::emptyText() const { return page_->emptyText(); }
VirtualizedList* WallLeaderboardScreen::list() const { return page_->list(); }

std::vector<LeaderboardCard*> WallLeaderboardScreen::cards() const
{
    std::vector<LeaderboardCard*> out;
    for (QWidget* widget : page_->list()->itemWidgets()) out.push_back(static_cast<LeaderboardCard*>(widget));
    return out;
}

void WallLeaderboardScreen::showTitle()
{
    const auto l = catalogueOrFallback(this);
    page_->setTitle(censorFor(this, wallName_) + QStringLiteral(" — ") + l->lbTitle());
}

void WallLeaderboardScreen::showLoading()
{
    // entries_ is left alone here and in showError, so entries() can still return the last ranking
    // while state() says loading or error.
    state_ = State::loading;
    page_->showLoading();
}

void WallLeaderboardScreen::showError(std::exception_ptr error)
{
    state_ = State::error;
    page_->showError(error);
}

void WallLeaderboardScreen::showEntries(std::vector<WallRankEntry> entries)
{
    namespace c = leaderboardCardMetrics;
    entries_ = std::move(entries);
    if (entries_.empty()) {
        state_ = State::empty;
        page_->showEmpty();
        return;
    }
    std::vector<ListRow> rows;
    rows.reserve(entries_.size());
    // The card's shadow room lies around the card's own place.
    const QMargins shadow(c::shadowRoom, c::shadowRoom, c::shadowRoom, c::shadowRoom);
    // The key is the climber's uid, not the rank, so a row keeps its identity when a new send
    // moves the climber up or down. The fixed height gives the list each row's size without a card
    // being made for it.
    for (const WallRankEntry& entry : entries_)
        rows.push_back(ListRow{.key = entry.uid, .reuseKind = leaderboardCardKind, .height = c::height, .outset = shadow});
    state_ = State::list;
    page_->setRows(std::move(rows));
    page_->showContent();
}

QWidget* makeWallLeaderboardScreen(const router::RouteState& state)
{
    // The extra is optional: as() gives a null pointer when there is no text in it, and the screen
    // then gets an empty name. The wall id comes from the route's parameter.
    const auto* name = state.extra.as<QString>();
    return new WallLeaderboardScreen(state.param(QStringLiteral("wallId")), name ? *name : QString());
}

}  // namespace vrex
