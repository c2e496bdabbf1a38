#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/async/Stream.h"
#include "platform/clock/Clock.h"
#include "platform/providers/Override.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::preferences {
class PreferencesStore;
}
namespace vrex::providers {
class ProviderContainer;
class ProviderScope;
}
namespace vrex::motion {
class AnimationController;
}

namespace vrex {

class PresenceService;
class PresenceLifecycleBridge;
class SessionCover;

struct SessionRootOptions {
    // The store start-up opened; every session's container is given it.
    std::shared_ptr<preferences::PreferencesStore> store;
    // Builds the root application object of a new session (inside its provider scope).
    std::function<QWidget*()> makeApp;
    // More overrides for every new session container (the composition root's: the screens the
    // feature libraries register); asked afresh for each container.
    std::function<std::vector<providers::Override>()> sessionOverrides;
    std::chrono::milliseconds coverHold{250};
    std::chrono::milliseconds coverFade{350};
    // The signed-in uid (none when signed out) at every sign-in change; by default the sign-in
    // service's.
    std::optional<Stream<std::optional<QString>>> uidChanges;
    // The presence service the lifecycle bridge drives; none: no bridge.
    PresenceService* presence = nullptr;
};

// The outermost view: owns the provider container of the signed-in user and replaces it — and
// with it the whole application below — whenever the signed-in user changes or a restart is asked
// for. The swap happens under an opaque cover with the logo, so nothing of the previous session is
// seen while the new one is built; the cover stays up until the hold has passed after the last
// start-over, then fades. The old container is disposed one frame after its replacement.
class SessionRoot : public QWidget {
public:
    explicit SessionRoot(SessionRootOptions options, QWidget* parent = nullptr);
    ~SessionRoot() override;

    providers::ProviderContainer& container() const { return *container_; }
    // Starts at 0; one more at every start-over. The application below is keyed by it.
    int generation() const { return generation_; }
    // The root application object of the current session.
    QWidget* app() const;
    const SessionCover& cover() const { return *cover_; }
    PresenceLifecycleBridge* presenceBridge() const { return bridge_; }

    // The cover's colour for the stored theme: the dark one exactly when "vrex_theme_mode" is
    // "dark".
    static QColor coverColourFor(const preferences::PreferencesStore* store);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onUid(const std::optional<QString>& uid);
    void startOver();
    std::shared_ptr<providers::ProviderContainer> newContainer() const;
    void showSession();
    void retire(const std::shared_ptr<providers::ProviderContainer>& old);
    void layOut();

    SessionRootOptions options_;
    std::shared_ptr<providers::ProviderContainer> container_;
    // Replaced containers, disposed one frame after their replacement.
    std::vector<std::shared_ptr<providers::ProviderContainer>> retiring_;
    QPointer<providers::ProviderScope> scope_;
    SessionCover* cover_ = nullptr;
    PresenceLifecycleBridge* bridge_ = nullptr;
    std::unique_ptr<motion::AnimationController> coverAnimation_;
    ListenerHandle coverTicks_;
    bool uidSeen_ = false;
    std::optional<QString> lastUid_;
    int generation_ = 0;
    clock::TimerHandle holdTimer_;
    StreamSubscription uidSubscription_;
    ListenerHandle restartListener_;
};

}  // namespace vrex
