/*
 * Draws a round heart button over the photo and switches the route's favourite mark when tapped.
 * Two subscriptions feed it, the user into uid_ and the mark into favorite_, and both end in
 * showState, which renews the label, the tap handler and the painting. A tap runs toggle, which
 * writes the change but leaves favorite_ alone; the heart turns when the provider reports the new
 * mark.
 */
#include "features/routes/presentation/detail/RouteFavoriteHeart.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/Favorites.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/Icons.h"
#include "core/widgets/VrexNote.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

#include <QPainter>

namespace vrex {

RouteFavoriteHeart::RouteFavoriteHeart(QString routeId, QString routeName, QString wallId, QWidget* parent)
    : KeyTapDetector(parent), routeId_(std::move(routeId)), routeName_(std::move(routeName)), wallId_(std::move(wallId))
{
    namespace m = routeFavoriteHeartMetrics;
    setObjectName(QStringLiteral("routeFavoriteHeart"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(m::size, m::size);
    setRingRadius(m::size / 2.0);
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        uid_ = user ? std::optional<QString>(user->uid) : std::nullopt;
        showState();
    });
    providers::watch(this, isRouteFavoriteProvider(routeId_), [this](bool favorite) {
        favorite_ = favorite;
        showState();
    });
    watchL10n(this, [this](const l10n::AppLocalizations&) { showState(); });
}

QSize RouteFavoriteHeart::sizeHint() const { return QSize(routeFavoriteHeartMetrics::size, routeFavoriteHeartMetrics::size); }

void RouteFavoriteHeart::showState()
{
    const auto l = l10nOf(this);
    const QString label = favorite_ ? l->wallRemoveFavourite() : l->wallAddFavourite();
    setToolTip(label);
    setAccessibleName(label);
    // Without a user there is nobody to store the mark for, so the tap handler is emptied; signing
    // in runs showState again and puts it back.
    if (uid_) {
        setOnTap(once_.wrap([this]() -> QCoro::Task<> { return toggle(); }));
    } else {
        setOnTap({});
    }
    update();
}

QCoro::Task<> RouteFavoriteHeart::toggle()
{
    // uid_ is checked again because it is dereferenced below and may have been cleared since the
    // handler was set.
    if (!uid_) co_return;
    // favorite_ is passed as it stands at the tap, telling the write which state it starts from.
    QCoro::Task<void> writing = toggleRouteFavorite(*uid_, routeId_, favorite_, routeName_, wallId_, this);
    const TaskFailure failure = co_await whileAlive(this, failureOf(std::move(writing)));
    // A failed write shows only an error note; there is nothing to roll back, as the heart was not
    // changed ahead of the answer.
    if (failure) router::showNote(vrexNote(userErrorText(this, failure.error), {.error = true}));
}

void RouteFavoriteHeart::paintEvent(QPaintEvent*)
{
    namespace m = routeFavoriteHeartMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity is set before anything is drawn, so the veil and the icon both fade for a
    // signed-out viewer.
    if (!uid_) painter.setOpacity(m::inactiveOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(onPhoto::veil, m::veil));
    painter.drawEllipse(QRectF(rect()));
    // Half the space left over centres the icon: a size of 40 with an icon of 24 would give 8. The
    // icon's top is then moved down by one pixel.
    const double inset = (m::size - m::iconSize) / 2.0;
    const QRectF icon(inset, inset + 1, m::iconSize, m::iconSize);
    paintGlyph(painter, icon, favorite_ ? Glyph::favorite : Glyph::favoriteBorder, favorite_ ? brand::errorRed : brand::white);
}

}  // namespace vrex
