/*
 * Keeps a heart button in step with the signed-in user and the favourite flag of one route, and
 * turns a tap into a write. The user, favourite and language watches all end in refresh(), which
 * sets the icon and label and installs a tap action carrying the user and flag of that moment. The
 * write leaves favorite_ alone: the heart changes when the favourite watch reports the new value.
 * setRoute() supplies the ids that the write uses, so it has to come before a tap.
 */
#include "core/routes/widgets/cards/RouteCardHeart.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/Favorites.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/VrexNote.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

namespace vrex {

namespace {

IconView* routeCardHeartIcon()
{
    return new IconView(glyphIcon(Glyph::favoriteBorder), routeCardHeartMetrics::iconSize,
                        [](const AppTheme& t) { return t.colors.textMuted; });
}

}  // namespace

RouteCardHeart::RouteCardHeart(int size, std::optional<int> width, QWidget* parent)
    : HitArea(routeCardHeartIcon(), {}, QString(), size, width, parent)
{
    // The cast relies on the child being the IconView that routeCardHeartIcon() handed to the
    // base.
    icon_ = static_cast<IconView*>(child());
    // Signed out the heart does nothing, and a click on it is no click on the card either.
    setAttribute(Qt::WA_NoMousePropagation);
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        std::optional<QString> uid;
        if (user && !user->uid.isEmpty()) uid = user->uid;
        // A change to the account that keeps the uid needs no new tap action.
        if (uid == uid_) return;
        uid_ = uid;
        refresh();
    });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
}

void RouteCardHeart::setRoute(QString routeId, QString routeName, QString wallId)
{
    // routeSet_ makes the first call start a watch even when the ids equal the empty defaults.
    const bool another = !routeSet_ || routeId != routeId_ || wallId != wallId_;
    routeId_ = std::move(routeId);
    routeName_ = std::move(routeName);
    wallId_ = std::move(wallId);
    routeSet_ = true;
    if (!another) return;
    // The old watch goes first, so a report about the previous route cannot fill the new heart.
    delete favoriteWatch_.data();
    favorite_ = false;
    refresh();
    favoriteWatch_ = providers::watch(this, isRouteFavoriteProvider(routeId_), [this](bool favorite) {
        if (favorite == favorite_) return;
        favorite_ = favorite;
        refresh();
    });
}

void RouteCardHeart::refresh()
{
    const auto l = l10nOf(this);
    const bool favorite = favorite_;
    icon_->setIcon(glyphIcon(favorite ? Glyph::favorite : Glyph::favoriteBorder));
    icon_->setColourOf([favorite](const AppTheme& t) { return favorite ? brand::errorRed : t.colors.textMuted; });
    const QString label = favorite ? l->wallRemoveFavourite() : l->wallAddFavourite();
    setLabel(label);
    setToolTip(label);
    if (!uid_) {
        setOnTap({});
        return;
    }
    const QString uid = *uid_;
    // Every action goes through the same once_, so a refresh during a write does not open a second
    // way in.
    setOnTap(once_.wrap([this, uid, favorite]() -> QCoro::Task<> { return write(uid, favorite); }));
}

QCoro::Task<> RouteCardHeart::write(QString uid, bool favoriteNow)
{
    // These copies live in the coroutine's frame, so setRoute() may change the members while the
    // write is under way.
    const QString routeId = routeId_;
    const QString routeName = routeName_;
    const QString wallId = wallId_;
    QCoro::Task<> writing = toggleRouteFavorite(uid, routeId, favoriteNow, routeName, wallId, this);
    const TaskFailure failure = co_await whileAlive(this, failureOf(std::move(writing)));
    if (failure) router::showNote(vrexNote(userErrorText(this, failure.error), {.error = true}));
}

}  // namespace vrex
