/*
 * Decides which page stands for a user and swaps it in as the data changes. The Consumer callback
 * runs again when a provider it watched changes, and tests the sign-in state, own uid, shield and
 * record in that order, the first match choosing the page. Pages are replaced through present(),
 * which keeps view_ and current_ in step; the callback compares view_ first so that a repeated
 * result doesn't rebuild the page.
 */
#include "features/social/presentation/profile/UserProfileScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/widgets/Icons.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/social/shield/ToggleBlockUser.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/GoneScreen.h"
#include "core/widgets/StyledText.h"
#include "features/social/presentation/profile/ProfilePages.h"
#include "features/social/presentation/profile/ProfileTabsView.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"
#include "platform/router/Router.h"
#include "platform/scopes/PostFrame.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

UserProfileScreen::UserProfileScreen(QString userId, QWidget* parent) : QWidget(parent), userId_(std::move(userId))
{
    setObjectName(QStringLiteral("UserProfileScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Needed before the Consumer: view_ starts out as loading, so a first pass that is still
    // loading would skip present() and leave the screen without a page. It comes after the layout,
    // which present() adds to.
    present(View::loading, new userProfile::ProfileLoaderPage);
    watchTheme(this, [this](const AppTheme&) { update(); });

    new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        const auto auth = ref.watch(authStateProvider);
        const std::optional<AppUser>* me = auth.valueOrNull();
        // A null pointer means the sign-in state has no value yet, an empty optional means nobody
        // is signed in. Both wait on the loader.
        if (!me || !me->has_value()) {
            if (view_ != View::loading) present(View::loading, new userProfile::ProfileLoaderPage);
            return;
        }
        if ((*me)->uid == userId_) {
            if (view_ != View::redirecting) present(View::redirecting, new userProfile::ProfileLoaderPage);
            if (!redirectAsked_) {
                // Set before the frame callback is queued and not reset, so further passes don't
                // ask for the same navigation again.
                redirectAsked_ = true;
                QPointer<UserProfileScreen> self(this);
                // Going to another route can destroy this screen, so it waits until the running
                // callback has returned. The screen may also be gone by the next frame, hence the
                // QPointer.
                scopes::afterNextFrame(this, [self] {
                    if (!self) return;
                    if (router::Router* router = router::Router::maybeOf(self)) router->go(QStringLiteral("/profile"));
                });
            }
            return;
        }
        const ContentShield shield = ref.watch(contentShieldProvider);
        const auto blocked = ref.watch(blockedUidsProvider);
        // Comes before the record is watched, so a hidden user's pass ends without asking for
        // their profile data.
        if (shield.hidesUser(userId_)) {
            // hasValue() guards the dereference. While the blocked set is unknown the user counts
            // as not blocked by the viewer, and the pass that follows its arrival corrects the
            // page.
            showGone(blocked.hasValue() && blocked.valueOrNull()->contains(userId_));
            return;
        }
        const auto record = ref.watch(userByIdProvider(userId_));
        if (record.hasError()) {
            if (view_ != View::failed) present(View::failed, new userProfile::ProfileMessagePage(new AsyncErrorView(record.error())));
            return;
        }
        // Two levels again: a null pointer is a record still being read, an empty optional a
        // finished read that found no user.
        const std::optional<AppUser>* user = record.valueOrNull();
        if (!user) {
            if (view_ != View::loading) present(View::loading, new userProfile::ProfileLoaderPage);
            return;
        }
        if (!user->has_value()) {
            if (view_ != View::notFound) {
                auto* text = new StyledText(l10nOf(this)->userProfileNotFound(), [](const AppTheme& t) {
                    return t.text.bodyLarge.withColor(t.colors.textSecondary);
                });
                text->setObjectName(QStringLiteral("userProfileNotFound"));
                text->setAlignment(Qt::AlignHCenter);
                present(View::notFound, new userProfile::ProfileMessagePage(text));
            }
            return;
        }
        showProfile(**user);
    });
}

void UserProfileScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), colorsOf(this).background);
}

// The cast relies on present() setting view_ and current_ together; view_ is what tells the page's
// type here and in profile().
GoneScreen* UserProfileScreen::goneScreen() const
{
    return view_ == View::gone ? static_cast<GoneScreen*>(current_) : nullptr;
}

userProfile::ProfileTabsView* UserProfileScreen::profile() const
{
    return view_ == View::profile ? static_cast<userProfile::ProfileTabsView*>(current_) : nullptr;
}

// Takes over the page and retires the one before it. The old page is hidden at once because
// deleteLater() keeps it alive until the event loop runs, and deletion is deferred because the
// swap may start from a button on that very page.
void UserProfileScreen::present(View view, QWidget* page)
{
    if (current_) {
        current_->hide();
        current_->deleteLater();
    }
    view_ = view;
    if (view != View::gone) goneBlockedByMe_.reset();
    current_ = page;
    page->setParent(this);
    layout()->addWidget(page);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    page->show();
}

void UserProfileScreen::showGone(bool blockedByMe)
{
    // The flag is compared as well as the view, since the two variants differ in message and
    // buttons. If the first pass gives false and the blocked set then turns out to contain the
    // user, the page is rebuilt with the unblock button.
    if (view_ == View::gone && goneBlockedByMe_ == blockedByMe) return;
    const auto l = l10nOf(this);
    GoneScreen::Content content;
    content.icon = glyphIcon(Glyph::block);
    content.title = l->contentUnavailableTitle();
    content.message = blockedByMe ? l->profileBlockedByMe() : l->profileUnavailable();
    content.primaryLabel = l->goneToHome();
    QPointer<UserProfileScreen> self(this);
    content.primaryAction = [self] {
        if (!self) return;
        if (router::Router* router = router::Router::maybeOf(self)) router->go(QStringLiteral("/home"));
    };
    if (blockedByMe) {
        content.secondaryLabel = l->unblockAction();
        const QString uid = userId_;
        content.secondaryAction = [self, uid] {
            // The coroutine lambda captures nothing and takes its values as parameters. The lambda
            // object dies at the end of this statement, and captures would die with it, while
            // parameters are copied into the coroutine's frame and outlast each suspension.
            if (self) runUnawaited([](QPointer<UserProfileScreen> screen, QString other) -> QCoro::Task<> {
                if (!screen) co_return;
                co_await toggleBlockUser(screen, true, other);
            }(self, uid));
        };
    }
    present(View::gone, new GoneScreen(std::move(content)));
    goneBlockedByMe_ = blockedByMe;
}

// A record change while the profile is shown goes into the existing tabs widget, so the page isn't
// torn down on each update.
void UserProfileScreen::showProfile(const AppUser& user)
{
    if (auto* shown = profile()) {
        shown->setUser(user);
        return;
    }
    present(View::profile, new userProfile::ProfileTabsView(userId_, user));
}

QWidget* makeUserProfileScreen(const router::RouteState& state)
{
    return new UserProfileScreen(state.param(QStringLiteral("userId")));
}

}  // namespace vrex
