/*
 * Shows the routes of one user as exactly one of five views: loader, error, list, or one of two
 * empty states. The feed's callback and the scope watch both end in present(), which narrows the
 * feed's documents twice, first to those with a wall and then to the scope, picks a view from what
 * is left and rebuilds the layout only if it has to. clear() empties the layout and nulls the
 * pointers into it, so it comes before each rebuild. A width change takes another path: it updates
 * the padding of the live list and chips without calling present().
 */
#include "features/profile/presentation/made/MyRoutesTab.h"

#include "core/profile/widgets/MadeRoutesFeed.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/profile/widgets/FilteredCreatedList.h"
#include "core/profile/widgets/MadeRouteRows.h"
#include "core/routes/RouteProviders.h"
#include "core/theme/AppColors.h"
#include "core/utils/FsParse.h"
#include "core/walls/ClimbScopeBar.h"
#include "core/walls/OutdoorAccess.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/Adaptive.h"
#include "platform/providers/WidgetRef.h"

#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace myRoutes = myRoutesTabMetrics;

namespace {

// The documents that count as made: those with a wallId that is not blank.
std::vector<firestore::DocumentSnapshot> myRoutesWithWall(const std::vector<firestore::DocumentSnapshot>& routes)
{
    std::vector<firestore::DocumentSnapshot> made;
    made.reserve(routes.size());
    for (const firestore::DocumentSnapshot& route : routes) {
        // Trimmed first, so a wallId made of spaces is dropped as well.
        if (!FsParse::string(route.get(QStringLiteral("wallId"))).trimmed().isEmpty()) made.push_back(route);
    }
    return made;
}

// The second filter runs on the result of the first and keeps its order. The two stay apart so
// that present() can tell "nothing made" from "nothing in this scope".
std::vector<firestore::DocumentSnapshot> myRoutesInScope(const std::vector<firestore::DocumentSnapshot>& made,
                                                         ClimbScope scope)
{
    std::vector<firestore::DocumentSnapshot> shown;
    shown.reserve(made.size());
    for (const firestore::DocumentSnapshot& route : made) {
        if (climbScopeAllows(scope, FsParse::string(route.get(QStringLiteral("wallId"))))) shown.push_back(route);
    }
    return shown;
}

}  // namespace

MyRoutesTab::MyRoutesTab(QString uid, QWidget* parent)
    : QWidget(parent), uid_(std::move(uid)), wallNames_(new profile::WallNameReads(this))
{
    setObjectName(QStringLiteral("myRoutesTab"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // A new scope only filters again the documents the feed already holds. An equal value is
    // dropped, since the result would be the same.
    providers::watch(this, effectiveClimbScopeProvider, [this](ClimbScope scope) {
        if (scope == scope_) return;
        scope_ = scope;
        present();
    });
    Adaptive::watchViewWidth(this, [this](double width) {
        // Rounded before the comparison, so a resize that ends on the same whole padding changes
        // nothing: 15.8 and 16.3 both give 16, the value side_ starts with.
        const int side = static_cast<int>(std::lround(contentSidePaddingFor(width)));
        if (side == side_) return;
        side_ = side;
        // present() passes the padding only when it makes a list, so a live one has to be told
        // here. It stays the same widget and keeps its search text and sort.
        if (list_) list_->setPadding(QMargins(side_, myRoutes::listTop, side_, myRoutes::listBottom));
        if (scopeBar_) {
            // The bar takes its padding when made: a new one in its place.
            auto* bar = new ClimbScopeBar(QMargins(side_, myRoutes::chipsTop, side_, 0), this);
            // replaceWidget() puts the new bar in the old one's position and returns the old
            // layout item, which the caller then owns. The old widget is not deleted by that call,
            // so it is hidden and released separately.
            delete layout_->replaceWidget(scopeBar_, bar);
            scopeBar_->hide();
            scopeBar_->deleteLater();
            scopeBar_ = bar;
        }
    });
    // Every answer, error and new stream shows again.
    feed_ = new profile::MadeRoutesFeed(this, uid_, myRoutes::routesLimit, [this] { present(); });
    // A callback that comes while the feed is still being constructed finds feed_ null and
    // returns, so this call makes sure there is a first view.
    present();
}

MyRoutesTab::~MyRoutesTab() = default;

int MyRoutesTab::streamsMade() const
{
    return feed_->streamsMade();
}

std::optional<bool> MyRoutesTab::streamOutdoor() const
{
    return feed_->streamOutdoor();
}

QString MyRoutesTab::stateText() const
{
    // Empty while the loader or the list shows, as clear() has nulled stateText_ by then.
    return stateText_ ? stateText_->text() : QString();
}

void MyRoutesTab::clear()
{
    // takeAt() hands over the item but leaves the widget a child of the tab, so each is released
    // on its own. The widget is hidden at once, or it would stay painted over the new view, and
    // deleted later in case one of its own handlers led here. Stretches have no widget.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The width watch and the accessors test these for null, so they must not go on pointing at
    // widgets that wait for deletion.
    list_ = nullptr;
    scopeBar_ = nullptr;
    stateText_ = nullptr;
}

void MyRoutesTab::present()
{
    // The watches made before the feed answer at once; the feed's own first answer shows.
    if (!feed_) return;
    // The loader stands when the feed has neither an error nor routes.
    Showing next = Showing::loader;
    std::vector<firestore::DocumentSnapshot> shown;
    std::optional<std::vector<firestore::DocumentSnapshot>> made;
    if (feed_->routes()) made = myRoutesWithWall(*feed_->routes());
    // An error wins even if the feed also holds routes.
    if (feed_->error()) {
        next = Showing::error;
    } else if (made) {
        // With three routes made and none in the scope, shown is empty but made is not, so the
        // chips stay above the empty state and another scope can be picked. With none made, no
        // scope would help and the chips are left out.
        shown = myRoutesInScope(*made, scope_);
        if (!shown.empty()) next = Showing::list;
        else next = made->empty() ? Showing::empty : Showing::emptyUnderChips;
    }
    // The list stays while it is shown, so what was typed and the sort stay with it.
    if (built_ && next == showing_ && next == Showing::list) {
        list_->setRoutes(std::move(shown));
        return;
    }
    // An unchanged view is left as it is. The error view is the exception, because its text is
    // fixed when it is built and a new error may read differently.
    if (built_ && next == showing_ && next != Showing::error) return;
    // showing_ starts as loader, which is also the usual first choice. Without built_ the first
    // call would take the loader for already shown and leave the tab blank.
    built_ = true;
    showing_ = next;
    clear();
    switch (next) {
    case Showing::loader:
        layout_->addStretch(1);
        layout_->addWidget(new ClimberLoader(ClimberLoader::defaultSize, std::nullopt, this), 0, Qt::AlignCenter);
        layout_->addStretch(1);
        break;
    case Showing::error:
        showState(makeErrorState(), false);
        break;
    case Showing::empty:
        showState(makeEmptyState(), false);
        break;
    case Showing::emptyUnderChips:
        showState(makeEmptyState(), true);
        break;
    case Showing::list: {
        scopeBar_ = new ClimbScopeBar(QMargins(side_, myRoutes::chipsTop, side_, 0), this);
        layout_->addWidget(scopeBar_);
        // The row builder holds copies instead of the tab itself. wallNames_ is made once per tab,
        // so each rebuilt list shares the same instance.
        const QString uid = uid_;
        profile::WallNameReads* names = wallNames_;
        list_ = new profile::FilteredCreatedList(
            std::move(shown), QMargins(side_, myRoutes::listTop, side_, myRoutes::listBottom),
            [uid, names](QWidget*, const firestore::DocumentSnapshot& route,
                         const std::vector<firestore::DocumentSnapshot>& all) {
                return profile::madeRouteRow(route, all, uid, names);
            },
            this);
        layout_->addWidget(list_, 1);
        break;
    }
    }
}

void MyRoutesTab::showState(QWidget* state, bool underChips)
{
    if (underChips) {
        scopeBar_ = new ClimbScopeBar(QMargins(side_, myRoutes::chipsTop, side_, 0), this);
        layout_->addWidget(scopeBar_);
    }
    // The two equal stretches centre the state in the height left over, which is the part below
    // the chips when there are any.
    layout_->addStretch(1);
    layout_->addWidget(state, 0, Qt::AlignCenter);
    layout_->addStretch(1);
}

QWidget* MyRoutesTab::makeErrorState()
{
    auto* state = new QWidget(this);
    state->setObjectName(QStringLiteral("myRoutesError"));
    auto* column = new QVBoxLayout(state);
    column->setContentsMargins(myRoutes::statePadding, 0, myRoutes::statePadding, 0);
    column->setSpacing(myRoutes::stateGap);
    column->addWidget(new IconView(glyphIcon(Glyph::errorOutline), myRoutes::errorIconSize,
                                   [](const AppTheme&) { return brand::errorRed; }, state),
                      0, Qt::AlignHCenter);
    // Reached only from the error case of present(), so the feed has an error to turn into text
    // here.
    stateText_ = new StyledText(userErrorText(this, feed_->error()), [](const AppTheme& t) {
        return t.text.bodyMedium.withColor(t.colors.textSecondary);
    }, state);
    stateText_->setAlignment(Qt::AlignHCenter);
    column->addWidget(stateText_);
    return state;
}

QWidget* MyRoutesTab::makeEmptyState()
{
    auto* state = new QWidget(this);
    state->setObjectName(QStringLiteral("myRoutesEmpty"));
    auto* column = new QVBoxLayout(state);
    column->setContentsMargins(myRoutes::statePadding, 0, myRoutes::statePadding, 0);
    column->setSpacing(myRoutes::stateGap);
    column->addWidget(new IconView(glyphIcon(Glyph::route), myRoutes::emptyIconSize, [](const AppTheme&) {
        return withOpacity(brand::blue, myRoutes::emptyIconOpacity);
    }, state), 0, Qt::AlignHCenter);
    stateText_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodyLarge.withColor(t.colors.textSecondary);
    }, state);
    stateText_->setAlignment(Qt::AlignHCenter);
    StyledText* text = stateText_;
    // The watch belongs to the text and not to the tab, so it ends with the text. It captures the
    // local pointer because stateText_ may be null or belong to a later state when the language
    // changes.
    watchL10n(text, [text](const l10n::AppLocalizations& l) { text->setText(l.profileNoRoutesCreated()); });
    column->addWidget(stateText_);
    return state;
}

}  // namespace vrex
