/*
 * Shows the leaderboard of one competition between a guest banner and a join button that leads to
 * the competition's gate. The constructor builds the page and then watches the language, the
 * profanity setting, the signed-in user and the competition. Results for the competition end in
 * showState, which switches between the loading, error, missing and board views and refreshes the
 * title. The board is created with the first competition that arrives and updated after that.
 */
#include "features/competitions/presentation/watch/CompWatchScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/ListPage.h"
#include "features/competitions/presentation/board/CompLeaderboardView.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Location.h"
#include "platform/router/RouteState.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace wm = compWatchMetrics;

// The guest banner: the accent at 10 % with rounded corners behind an eye and the text.
class CompGuestBanner : public QWidget {
public:
    explicit CompGuestBanner(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("compWatchBanner"));
        // paintEvent reads the accent colour at each paint, so a change of theme needs no more
        // than a repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), wm::bannerRadius, wm::bannerRadius);
        // Only the rounded box is filled, so the corners outside it show what lies behind the
        // banner.
        painter.fillPath(box, withOpacity(colorsOf(this).accent, wm::bannerTint));
    }
};

}  // namespace

CompWatchScreen::CompWatchScreen(QString compId, QWidget* parent) : QWidget(parent), compId_(std::move(compId))
{
    setObjectName(QStringLiteral("compWatchScreen"));
    // Built before page_, which receives it as its content.
    boardPage_ = new QWidget;
    auto* column = new QVBoxLayout(boardPage_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(wm::gap);
    banner_ = new CompGuestBanner(boardPage_);
    auto* bannerRow = new QHBoxLayout(banner_);
    bannerRow->setContentsMargins(wm::bannerPadding, wm::bannerPadding, wm::bannerPadding, wm::bannerPadding);
    bannerRow->setSpacing(wm::bannerGap);
    bannerRow->addWidget(new IconView(glyphIcon(Glyph::visibility), wm::bannerIcon,
                                      [](const AppTheme& t) { return t.colors.accent; }, banner_),
                         0, Qt::AlignVCenter);
    bannerText_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textPrimary); },
                                 banner_);
    bannerText_->setObjectName(QStringLiteral("compWatchBannerText"));
    bannerRow->addWidget(bannerText_, 1);
    // The margins sit in a layout around the banner and not in bannerRow, so the painted box
    // itself keeps away from the page's sides; bannerRow's margins are the padding inside the box.
    auto* bannerMargins = new QHBoxLayout;
    bannerMargins->setContentsMargins(wm::side, 0, wm::side, 0);
    bannerMargins->addWidget(banner_);
    column->addLayout(bannerMargins);
    join_ = new VrexSoftButton(QString(), [this] { openGate(); }, glyphIcon(Glyph::emojiEvents),
                               {.filled = false, .fullWidth = true, .minHeight = wm::buttonHeight}, boardPage_);
    join_->setObjectName(QStringLiteral("compWatchJoin"));
    auto* joinRow = new QHBoxLayout;
    joinRow->setContentsMargins(wm::side, 0, wm::side, wm::buttonBottom);
    joinRow->addWidget(join_);
    // The board goes between the banner and the button once the competition is known.
    column->addStretch(1);
    // The column now holds the banner at index 0, the stretch at 1 and the button at 2.
    // showCompetition relies on the stretch being at 1, so an item added above it has to change
    // that index too.
    column->addLayout(joinRow);

    page_ = ListPage::filling(this, {.name = QStringLiteral("compWatch"),
                          .back = ListPage::Back::automatic,
                          .barHeight = wm::barHeight,
                          .body = ListPage::Body::own,
                          .content = boardPage_,
                          .empty = ListMessageLook{.textStyle =
                                                       [](const AppTheme& t) {
                                                           return t.text.bodyLarge.withColor(t.colors.textSecondary);
                                                       }},
                          .loaderSize = wm::loaderSize});

    // The watches come after the widgets are built, because their callbacks use page_, bannerText_
    // and join_.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        page_->setEmptyText(l.navNotAvailable());
        bannerText_->setText(l.compWatchBanner());
        join_->setLabel(l.compWatchJoin());
        showTitle();
    });
    // The title contains the competition's name as censored for this widget, so it is worked out
    // again when the setting changes.
    profanityScope.watch(this, [this](const bool&) { showTitle(); });

    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        // The id is kept as well as passed on, because the user may be known before there is a
        // board; showCompetition hands it to the board later. Without a signed-in user it is
        // empty.
        viewerUid_ = user ? user->uid : QString();
        if (board_) board_->setViewerUid(viewerUid_);
    });
    providers::watch(
        this, competitionByIdProvider(compId_),
        [this](const providers::AsyncValue<std::optional<CompetitionEntity>>& competition) {
            // The error is asked for first, so a result that carries one shows the error view even
            // if it also has a value.
            if (competition.hasError()) {
                showError(competition.error());
            } else if (const auto* value = competition.valueOrNull()) {
                // There are two levels here: the pointer tells whether loading has finished, and
                // the optional behind it whether the competition exists. A null pointer means
                // loading, an empty optional means missing.
                if (*value) {
                    showCompetition(**value);
                } else {
                    competition_.reset();
                    showState(State::missing);
                }
            } else {
                showState(State::loading);
            }
        },
        [this](std::exception_ptr error) { showError(error); });
}

CompWatchScreen::~CompWatchScreen() = default;

FrostedAppBar* CompWatchScreen::appBar() const { return page_->appBar(); }
StyledText* CompWatchScreen::titleText() const { return page_->titleText(); }
ClimberLoader* CompWatchScreen::loader() const { return page_->loader(); }
AsyncErrorView* CompWatchScreen::errorView() const { return page_->errorView(); }
StyledText* CompWatchScreen::missingText() const { return page_->emptyText(); }

QString CompWatchScreen::title() const
{
    // Outside the board state competition_ is empty, so a general title stands in for the name.
    if (!competition_) return l10nOf(this)->competition_panel();
    return censorFor(this, competition_->name);
}

void CompWatchScreen::showTitle()
{
    page_->setTitle(title());
}

void CompWatchScreen::showState(State state)
{
    state_ = state;
    switch (state) {
    case State::loading: page_->showLoading(); break;
    case State::error: break;  // shown with its error in showError
    case State::missing: page_->showEmpty(); break;
    case State::board: page_->showContent(); break;
    }
    // Has to come before showTitle(), which reads competition_. While the competition loads again,
    // the title therefore falls back to the general one; board_ is kept and gets the new data
    // later.
    if (state != State::board) competition_.reset();
    showTitle();
}

void CompWatchScreen::showCompetition(const CompetitionEntity& competition)
{
    // Set before showState(), so that the title it refreshes already uses the new name.
    competition_ = competition;
    if (!board_) {
        board_ = new CompLeaderboardView(competition, compId_, viewerUid_, wm::bottomSpace, boardPage_);
        // The cast holds because the constructor gave boardPage_ a QVBoxLayout. takeAt() only
        // detaches the item from the layout, which is why it is deleted as well.
        auto* column = static_cast<QVBoxLayout*>(boardPage_->layout());
        // After the banner, taking the stretch's place.
        delete column->takeAt(1);
        // The stretch factor of 1 gives the board the spare height that the stretch item took
        // before, so the button stays at the bottom.
        column->insertWidget(1, board_, 1);
    } else {
        board_->setCompetition(competition);
        board_->setViewerUid(viewerUid_);
    }
    showState(State::board);
}

void CompWatchScreen::showError(std::exception_ptr error)
{
    // The retry invalidates the provider for this id; what it delivers next arrives through the
    // watch set up in the constructor.
    page_->showError(error, [this] { providers::containerOf(this).invalidate(competitionByIdProvider(compId_)); });
    // The error view is already showing; this call records the state, drops the competition and
    // resets the title.
    showState(State::error);
}

// For the id "c1" this opens "/competitions/c1/gate". If no router is found for this widget, the
// press does nothing.
void CompWatchScreen::openGate()
{
    router::Router* router = router::Router::maybeOf(this);
    if (!router) return;
    // The id goes in as one path segment, so nothing in it leads elsewhere.
    router->push(QStringLiteral("/competitions/") + router::encodePathSegment(compId_) + QStringLiteral("/gate"));
}

// The screen is created without a parent, so the caller has to take ownership of it.
QWidget* makeCompWatchScreen(const router::RouteState& state)
{
    return new CompWatchScreen(state.param(QStringLiteral("compId")));
}

}  // namespace vrex
