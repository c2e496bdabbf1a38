/*
 * Turns live provider values into one of four views. A Consumer built in the constructor watches
 * the invite, the signed-in user and the viewer's relation to the owner, and each run ends in one
 * show method. Those methods hand a new view to present, which swaps it into the stack and records
 * the state, or keep the current view when it still fits. retry only invalidates the invite's
 * provider; what shows next follows from the Consumer's next run.
 */
#include "features/invites/presentation/detail/MeetupDetailScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/data/WallSpace.h"
#include "core/invites/InvitesProviders.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/social/follows/FollowProviders.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/OutdoorAccess.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/BarePage.h"
#include "core/widgets/StyledText.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace vrex {

MeetupDetailScreen::MeetupDetailScreen(QString inviteId, QWidget* parent) : QWidget(parent), inviteId_(std::move(inviteId))
{
    setObjectName(QStringLiteral("meetupDetailScreen"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    usePageBackground(this);
    showLoading();

    new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        const providers::AsyncValue<std::optional<Invite>> value = ref.watch(inviteByIdProvider(inviteId_));
        if (value.hasError()) {
            showError(value.error());
            return;
        }
        // There are two levels of absence here: a null pointer means no value has arrived yet,
        // while an empty optional means the read finished and found no such invite.
        const std::optional<Invite>* invite = value.valueOrNull();
        if (!invite) {
            showLoading();
            return;
        }
        if (!invite->has_value()) {
            showMissing();
            return;
        }
        const Invite& shown = **invite;
        MeetupDetailViewer viewer;
        if (const std::optional<AppUser> user = ref.watch(currentUserProvider); user && !user->uid.isEmpty()) {
            viewer.uid = user->uid;
            viewer.displayName = user->displayName;
        }
        viewer.adminMode = ref.watch(adminModeEffectiveProvider);
        // The empty id is tested first, so the friend provider is not asked about an empty owner
        // id.
        viewer.ownerIsFriend = !shown.ownerId.isEmpty() && ref.watch(isFriendProvider(shown.ownerId));
        const providers::AsyncValue<QSet<QString>> blocked = ref.watch(blockedUidsProvider);
        // While the blocked set has no value yet, the pointer is null and the owner counts as not
        // blocked.
        viewer.ownerBlocked = blocked.valueOrNull() && blocked.valueOrNull()->contains(shown.ownerId);
        // Only an outdoor area's row asks for the outdoor gate.
        viewer.outdoorAllowed = shown.wallId && isOutdoorId(*shown.wallId) && ref.watch(outdoorAllowedProvider);
        showMeetup(shown, viewer);
    });
}

void MeetupDetailScreen::retry()
{
    providers::containerOf(this).invalidate(inviteByIdProvider(inviteId_));
}

void MeetupDetailScreen::present(QWidget* view, State state)
{
    state_ = state;
    if (current_ == view) return;
    QWidget* old = current_;
    current_ = view;
    stack_->addWidget(view);
    stack_->setCurrentWidget(view);
    // The new view is already current at this point, so the stack has no moment without a page.
    // Deletion is deferred because the swap may start inside the old view, as with a tap on the
    // error view's retry, whose handler could still be running.
    if (old) {
        stack_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
}

void MeetupDetailScreen::showLoading()
{
    // state_ starts out as loading before a view exists, so current_ is tested too; otherwise the
    // constructor's first call would show nothing.
    if (state_ == State::loading && current_) return;
    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("meetupDetailLoading"));
    auto* column = new QVBoxLayout(loading);
    column->addStretch(1);
    column->addWidget(new ClimberLoader(meetupDetailScreenMetrics::loaderSize, std::nullopt, loading), 0, Qt::AlignHCenter);
    column->addStretch(1);
    present(loading, State::loading);
}

void MeetupDetailScreen::showError(std::exception_ptr error)
{
    auto* view = new AsyncErrorView(error, [this] { retry(); });
    view->setObjectName(QStringLiteral("meetupDetailErrorView"));
    errorView_ = view;
    present(makeBarePage(view, QStringLiteral("meetupDetailError")), State::error);
}

void MeetupDetailScreen::showMissing()
{
    if (state_ == State::missing && current_) return;
    auto* text = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyLarge; });
    text->setObjectName(QStringLiteral("meetupNotFound"));
    text->setAlignment(Qt::AlignHCenter);
    watchL10n(text, [text](const l10n::AppLocalizations& l) { text->setText(l.meetupNotFound()); });
    present(makeBarePage(text, QStringLiteral("meetupDetailMissing")), State::missing);
}

void MeetupDetailScreen::showMeetup(const Invite& invite, const MeetupDetailViewer& viewer)
{
    // page_ keeps pointing at a replaced page until its deferred deletion runs, hence the extra
    // test of state_. A change of category, or a photo appearing or going away, needs a new page
    // instead of an update.
    if (page_ && state_ == State::meetup && page_->invite().hasPhoto() == invite.hasPhoto()
        && page_->invite().category == invite.category) {
        // The same document and viewer give the same page; anything else rebuilds its list in place.
        const Invite& shown = page_->invite();
        if (shown == invite && shown.place == invite.place && page_->viewer() == viewer) return;
        page_->show(invite, viewer);
        return;
    }
    auto* page = new MeetupDetailPage(invite, viewer, this, this);
    page_ = page;
    present(page, State::meetup);
}

QWidget* makeMeetupDetailScreen(const router::RouteState& state)
{
    return new MeetupDetailScreen(state.param(QStringLiteral("inviteId")));
}

}  // namespace vrex
