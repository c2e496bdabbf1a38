#include "features/walls/presentation/people/WallLeaderboardScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/ascents/AscentProviders.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/layout/Adaptive.h"
#include "core/widgets/layout/VirtualizedList.h"
#include "features/walls/presentation/people/LeaderboardCard.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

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
    setAutoFillBackground(true);

    loaderPage_ = new QWidget(this);
    auto* loaderLayout = new QVBoxLayout(loaderPage_);
    loader_ = new ClimberLoader(m::loaderSize, std::nullopt, loaderPage_);
    loaderLayout->addWidget(loader_, 0, Qt::AlignCenter);

    errorPage_ = new QWidget(this);
    new QVBoxLayout(errorPage_);
    errorPage_->hide();

    emptyPage_ = new QWidget(this);
    emptyPage_->setObjectName(QStringLiteral("wallLeaderboardEmpty"));
    auto* emptyLayout = new QVBoxLayout(emptyPage_);
    emptyLayout->setContentsMargins(m::emptyPadding, m::emptyPadding, m::emptyPadding, m::emptyPadding);
    emptyLayout->setSpacing(m::emptyGap);
    emptyLayout->addStretch(1);
    trophy_ = new IconView(glyphIcon(Glyph::emojiEvents), m::trophySize, [](const AppTheme& t) {
        return withOpacity(t.colors.accent, wallLeaderboardMetrics::trophyOpacity);
    }, emptyPage_);
    emptyLayout->addWidget(trophy_, 0, Qt::AlignHCenter);
    empty_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodyLarge.withColor(t.colors.textSecondary);
    }, emptyPage_);
    empty_->setObjectName(QStringLiteral("wallLeaderboardEmptyText"));
    empty_->setAlignment(Qt::AlignHCenter);
    emptyLayout->addWidget(empty_);
    emptyLayout->addStretch(1);
    emptyPage_->hide();

    list_ = new VirtualizedList(this);
    list_->setObjectName(QStringLiteral("wallLeaderboardList"));
    list_->setDelegate({.make =
                            [this](int index, QWidget* spare) -> QWidget* {
                                auto* card = spare ? static_cast<LeaderboardCard*>(spare)
                                                   : new LeaderboardCard(list_->content());
                                card->setEntry(entries_.at(std::size_t(index)), index + 1);
                                return card;
                            },
                        .refresh =
                            [this](QWidget* widget, int index) {
                                static_cast<LeaderboardCard*>(widget)->setEntry(entries_.at(std::size_t(index)), index + 1);
                            }});
    list_->viewport()->installEventFilter(this);
    list_->hide();

    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(QStringLiteral("wallLeaderboardTitle"));
    title_->setMaxLines(1);
    bar_ = new FrostedAppBar({.titleWidget = title_, .barHeight = m::barHeight}, this);
    // Over the content, which runs behind it.
    bar_->raise();

    usePageBackground(this);
    Adaptive::watchViewWidth(this, [this](double) { layItems(); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        empty_->setText(l.lbNoData());
        showTitle();
    });
    profanityScope.watch(this, [this](const bool&) { showTitle(); });

    providers::watch(
        this, wallSendsProvider(wallId_),
        [this](const providers::AsyncValue<std::vector<RouteStat>>& sends) {
            sends.when([this](const std::vector<RouteStat>& records) { showEntries(buildRanking(records)); },
                       [this](std::exception_ptr error) { showError(error); }, [this] { showLoading(); });
        },
        [this](std::exception_ptr error) { showError(error); });
}

WallLeaderboardScreen::~WallLeaderboardScreen() = default;

std::vector<LeaderboardCard*> WallLeaderboardScreen::cards() const
{
    std::vector<LeaderboardCard*> out;
    for (QWidget* widget : list_->itemWidgets()) out.push_back(static_cast<LeaderboardCard*>(widget));
    return out;
}

HitArea* WallLeaderboardScreen::backButton() const
{
    return bar_->backButton();
}

void WallLeaderboardScreen::showTitle()
{
    const auto l = catalogueOrFallback(this);
    title_->setText(censorFor(this, wallName_) + QStringLiteral(" — ") + l->lbTitle());
}

void WallLeaderboardScreen::showState(State state)
{
    state_ = state;
    loaderPage_->setVisible(state == State::loading);
    errorPage_->setVisible(state == State::error);
    emptyPage_->setVisible(state == State::empty);
    list_->setVisible(state == State::list);
    list_->setActive(state == State::list);
    bar_->raise();
}

void WallLeaderboardScreen::showLoading()
{
    showState(State::loading);
}

void WallLeaderboardScreen::showError(std::exception_ptr error)
{
    delete errorView_;
    errorView_ = new AsyncErrorView(error, {}, errorPage_);
    errorPage_->layout()->addWidget(errorView_);
    showState(State::error);
}

void WallLeaderboardScreen::showEntries(std::vector<WallRankEntry> entries)
{
    entries_ = std::move(entries);
    if (entries_.empty()) {
        showState(State::empty);
        return;
    }
    showState(State::list);
    layItems();
}

void WallLeaderboardScreen::layItems()
{
    namespace m = wallLeaderboardMetrics;
    namespace c = leaderboardCardMetrics;
    if (state_ != State::list) return;
    const int side = int(contentSidePadding(this));
    const int width = std::max(0, list_->viewport()->width() - 2 * side);
    std::vector<VirtualizedItem> items;
    items.reserve(entries_.size());
    int y = bar_->preferredHeight() + m::listTopGap;
    for (const WallRankEntry& entry : entries_) {
        // The card's shadow room lies around the card's own place.
        const QRect card(side, y, width, c::height);
        items.push_back(VirtualizedItem{.key = entry.uid,
                                        .reuseKind = leaderboardCardKind,
                                        .rect = card.marginsAdded(QMargins(c::shadowRoom, c::shadowRoom,
                                                                           c::shadowRoom, c::shadowRoom))});
        y += c::height + m::cardGap;
    }
    list_->setItems(std::move(items), y - m::cardGap + m::listBottom, m::preparedMargin);
}

void WallLeaderboardScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect whole = rect();
    bar_->setGeometry(0, 0, width(), bar_->preferredHeight());
    const QRect below = whole.adjusted(0, bar_->preferredHeight(), 0, 0);
    loaderPage_->setGeometry(below);
    errorPage_->setGeometry(below);
    emptyPage_->setGeometry(below);
    list_->setGeometry(whole);
}

bool WallLeaderboardScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_->viewport() && event->type() == QEvent::Resize) layItems();
    return QWidget::eventFilter(watched, event);
}

QWidget* makeWallLeaderboardScreen(const router::RouteState& state)
{
    const auto* name = state.extra.as<QString>();
    return new WallLeaderboardScreen(state.param(QStringLiteral("wallId")), name ? *name : QString());
}

}  // namespace vrex
