/*
 * Chooses what stands for a wall id: the page, a loader, a "not found" text or an error view. The
 * constructor shows the handed wall or the loader at once, then each update of the wall list picks
 * one of the show methods. They build new content and pass it to replaceContent, which keeps
 * content_, state_ and scaffold_ in step. An update for the wall already on show skips that and
 * goes into the existing scaffold.
 */
#include "features/walls/presentation/info/WallInfoScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/StyledText.h"
#include "features/walls/presentation/info/WallInfoScaffold.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace wallInfoScreenMetrics {
inline constexpr double notFoundSize = 16;
inline constexpr int notFoundPadding = 32;
}  // namespace wallInfoScreenMetrics

// A plain bar over the content (the not-found and error pages).
QWidget* wallInfoBarePage(QWidget* body)
{
    // The layout makes both the bar and the body children of the page, so deleting the page frees
    // them too.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new FrostedAppBar({}, page));
    column->addWidget(body, 1);
    return page;
}

}  // namespace

WallInfoScreen::WallInfoScreen(QString wallId, std::optional<WallEntity> passed, QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), passed_(std::move(passed))
{
    setObjectName(QStringLiteral("wallInfoScreen"));
    // The scaffold's own background is translucent, so this widget has to paint the one behind it.
    setAutoFillBackground(true);
    stack_ = new QStackedLayout(this);
    usePageBackground(this);
    // Runs before the watch, so there is content even if the list takes a while to arrive.
    if (passed_) {
        showWall(*passed_);
    } else {
        showLoading();
    }

    providers::watch(
        this, allWallsProvider,
        [this](const providers::AsyncValue<WallList>& walls) {
            if (walls.hasError()) {
                if (passed_) {
                    showWall(*passed_);
                } else {
                    showError(walls.error());
                }
                return;
            }
            const WallList* list = walls.valueOrNull();
            // No list yet is different from a list without the wall: only the latter may lead to
            // "not found".
            if (!list) {
                if (passed_) {
                    showWall(*passed_);
                } else {
                    showLoading();
                }
                return;
            }
            // The listed wall wins over the handed one, since it is the one that follows later
            // changes.
            const auto found = std::find_if(list->begin(), list->end(), [this](const WallEntity& wall) { return wall.id == wallId_; });
            if (found != list->end()) {
                showWall(*found);
            } else if (passed_) {
                showWall(*passed_);
            } else {
                showNotFound();
            }
        },
        [this](std::exception_ptr error) {
            if (passed_) {
                showWall(*passed_);
            } else {
                showError(error);
            }
        });
}

WallInfoScreen::~WallInfoScreen() = default;

void WallInfoScreen::showWall(const WallEntity& wall)
{
    // The same wall changed: its page follows in place.
    if (state_ == State::page && scaffold_ && scaffold_->wall().id == wall.id) {
        scaffold_->setWall(wall);
        return;
    }
    auto* page = new WallInfoScaffold(wall);
    replaceContent(page, State::page);
    // Set after replaceContent, which clears scaffold_.
    scaffold_ = page;
}

void WallInfoScreen::showLoading()
{
    // state_ already starts as loading, so content_ is tested too; otherwise the first call would
    // return without building a loader.
    if (state_ == State::loading && content_) return;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(new ClimberLoader(ClimberLoader::defaultSize, std::nullopt, page), 0, Qt::AlignCenter);
    replaceContent(page, State::loading);
}

void WallInfoScreen::showNotFound()
{
    // Further lists without the wall keep the text that is already there.
    if (state_ == State::notFound) return;
    namespace m = wallInfoScreenMetrics;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(m::notFoundPadding, m::notFoundPadding, m::notFoundPadding, m::notFoundPadding);
    auto* text = new StyledText(l10nOf(this)->wallNotFound(), [](const AppTheme& t) {
        return TextStyle{.size = wallInfoScreenMetrics::notFoundSize, .color = t.colors.textSecondary};
    }, body);
    text->setObjectName(QStringLiteral("wallInfoNotFound"));
    text->setAlignment(Qt::AlignHCenter);
    column->addStretch(1);
    column->addWidget(text);
    column->addStretch(1);
    replaceContent(wallInfoBarePage(body), State::notFound);
}

void WallInfoScreen::showError(std::exception_ptr error)
{
    // Built anew on each call, because the next error may be a different one.
    auto* view = new AsyncErrorView(error);
    view->setObjectName(QStringLiteral("wallInfoError"));
    replaceContent(wallInfoBarePage(view), State::error);
}

void WallInfoScreen::replaceContent(QWidget* content, State state)
{
    QWidget* old = content_;
    content_ = content;
    // Cleared for each kind of content, so scaffold() cannot point into a page that is about to
    // go.
    scaffold_ = nullptr;
    state_ = state;
    stack_->addWidget(content_);
    stack_->setCurrentWidget(content_);
    if (old) {
        stack_->removeWidget(old);
        // Deletion waits for the event loop, so a handler of the old page that is still running
        // can finish.
        old->deleteLater();
    }
}

QWidget* makeWallInfoScreen(const router::RouteState& state)
{
    // Without a wall in the extra this is null and the screen relies on the list alone. Otherwise
    // the wall is copied, so the screen does not depend on the route state's lifetime.
    const auto* wall = state.extra.as<WallEntity>();
    return new WallInfoScreen(state.param(QStringLiteral("wallId")), wall ? std::optional<WallEntity>(*wall) : std::nullopt);
}

}  // namespace vrex
