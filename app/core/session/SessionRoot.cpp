/*
 * Builds each session as a pair, a provider container and the ProviderScope widget over it, and
 * swaps the pair in startOver(). Two sources lead there: a changed uid through onUid(), and the
 * restart notifier of AppRecovery. The old scope is hidden at once and deleted in a later turn,
 * while its container waits in retiring_ until retire() disposes it. The cover's opacity follows
 * coverAnimation_, which is set to 1 at a swap and runs back once the hold timer fires.
 */
#include "core/session/SessionRoot.h"

#include "core/session/AppRecovery.h"
#include "core/session/PresenceLifecycleBridge.h"
#include "core/session/SessionCover.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeMode.h"
#include "platform/auth/Auth.h"
#include "platform/motion/AnimationController.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderScope.h"
#include "platform/scopes/PostFrame.h"

namespace vrex {

SessionRoot::SessionRoot(SessionRootOptions options, QWidget* parent) : QWidget(parent), options_(std::move(options))
{
    setObjectName(QStringLiteral("sessionRoot"));
    if (options_.presence) bridge_ = new PresenceLifecycleBridge(*options_.presence, this);

    container_ = newContainer();
    // Runs before the cover exists, which is why showSession() and layOut() test cover_ for null.
    showSession();

    cover_ = new SessionCover(this);
    cover_->setColour(coverColourFor(options_.store.get()));
    coverAnimation_ = std::make_unique<motion::AnimationController>(options_.coverFade);
    coverTicks_ = coverAnimation_->addListener([this] { cover_->setOpacity(coverAnimation_->value()); });

    Stream<std::optional<QString>> uids = options_.uidChanges
        ? *options_.uidChanges
        : auth::Auth::instance().authStateChanges().map([](const std::optional<auth::User>& user) {
              return user ? std::optional<QString>(user->uid()) : std::nullopt;
          });
    // Both sources are attached last, because either can reach startOver(), which uses cover_ and
    // coverAnimation_ without a null check.
    uidSubscription_ = uids.listen([this](const std::optional<QString>& uid) { onUid(uid); });
    restartListener_ = AppRecovery::restarts().addListener([this] { startOver(); });
}

SessionRoot::~SessionRoot()
{
    // The callbacks capture this, so they are detached before anything they touch goes away. The
    // scope is then deleted ahead of its container, since the widgets in it are built on that
    // container.
    restartListener_.remove();
    holdTimer_.cancel();
    uidSubscription_.cancel();
    coverTicks_.remove();
    coverAnimation_.reset();
    delete scope_.data();
    for (const auto& old : retiring_) old->dispose();
    if (container_) container_->dispose();
}

void SessionRoot::retire(const std::shared_ptr<providers::ProviderContainer>& old)
{
    if (!old) return;
    old->dispose();
    // Drops the list's reference. The argument must not be an element of retiring_ itself, as
    // erasing would change it during the comparison; the caller passes a separate pointer locked
    // from a weak one.
    std::erase(retiring_, old);
}

QWidget* SessionRoot::app() const
{
    return scope_ ? scope_->child() : nullptr;
}

QColor SessionRoot::coverColourFor(const preferences::PreferencesStore* store)
{
    return storedThemeModeOf(store) == ThemeMode::dark ? sessionCover::dark : sessionCover::light;
}

std::shared_ptr<providers::ProviderContainer> SessionRoot::newContainer() const
{
    std::vector<providers::Override> overrides{preferences::preferencesProvider.overrideWithValue(options_.store)};
    if (options_.sessionOverrides) {
        // Added after the store's override and moved out of the freshly returned vector, so no
        // session shares override objects with the one before.
        for (providers::Override& extra : options_.sessionOverrides()) overrides.push_back(std::move(extra));
    }
    return providers::ProviderContainer::create(std::move(overrides));
}

void SessionRoot::showSession()
{
    scope_ = new providers::ProviderScope(container_, this);
    scope_->setObjectName(QStringLiteral("session%1").arg(generation_));
    if (options_.makeApp) scope_->setChild(options_.makeApp());
    layOut();
    scope_->show();
    if (cover_) cover_->raise();
}

void SessionRoot::onUid(const std::optional<QString>& uid)
{
    // The first event only sets the baseline, since the constructor has already built a session.
    // uidSeen_ is needed because an empty lastUid_ also means signed out: the events none, "a",
    // "a", "b" start over twice, at "a" and at "b".
    if (!uidSeen_) {
        uidSeen_ = true;
        lastUid_ = uid;
        return;
    }
    if (uid == lastUid_) return;
    lastUid_ = uid;
    startOver();
}

void SessionRoot::startOver()
{
    std::shared_ptr<providers::ProviderContainer> old = container_;
    // The old application may be what asked for the restart (a retry button): it goes in a later
    // turn, hidden at once.
    if (scope_) {
        scope_->hide();
        scope_->deleteLater();
    }
    container_ = newContainer();
    // Raised before showSession(), which puts the number in the scope's object name: "session0" at
    // first, "session1" after one start-over.
    ++generation_;
    showSession();

    cover_->setColour(coverColourFor(options_.store.get()));
    coverAnimation_->stop();
    coverAnimation_->setValue(1);

    retiring_.push_back(old);
    // retiring_ keeps the container alive until then; the callback holds only a weak pointer and
    // so does not extend its life, and retire() ignores a null one.
    scopes::afterNextFrame(this, [this, weak = std::weak_ptr(old)] { retire(weak.lock()); });

    holdTimer_ = clock::Clock::current().singleShot(options_.coverHold, [this] { coverAnimation_->reverse(); });
}

void SessionRoot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void SessionRoot::layOut()
{
    if (scope_) scope_->setGeometry(rect());
    if (cover_) cover_->setGeometry(rect());
}

}  // namespace vrex
