#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/clock/Clock.h"
#include "platform/motion/AnimationController.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QGraphicsOpacityEffect;

namespace vrex {

class HitArea;
class ImageSource;
class StyledText;

namespace friendsBannerMetrics {
inline constexpr int maxWidth = 460;
inline constexpr int sideRoom = 16;
inline constexpr int topRoom = 10;
inline constexpr double radius = 20;
inline constexpr double elevation = 8;
inline constexpr int paddingLeft = 14;
inline constexpr int paddingTop = 12;
inline constexpr int paddingRight = 6;
inline constexpr int paddingBottom = 12;
inline constexpr int avatarSize = 44;
inline constexpr int avatarIconSize = 24;
inline constexpr int photoDecodeWidth = 132;
inline constexpr int avatarGap = 12;
inline constexpr double titleSize = 16;
inline constexpr int titleWeight = 800;
inline constexpr double messageSize = 13;
inline constexpr int messageLines = 2;
inline constexpr int messageGap = 2;
inline constexpr int closeSize = 40;
inline constexpr int closeIconSize = 20;
// It comes down from this share of its height above its place.
inline constexpr double slideFrom = 0.6;
}  // namespace friendsBannerMetrics

// The banner that tells the user somebody has just become their friend: at the top centre of the
// window, the friend's avatar (the photo, else a handshake on the brand blue), "You're friends!"
// and, with a name, "You and {name} now follow each other." (two lines at most), and a close
// button. It slides down and fades in over 220 ms, closes itself after its display time, slides
// back up and then runs its completion action. Announced to screen readers as an alert.
class FriendsBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds entryDuration{220};
    static constexpr std::chrono::milliseconds displayTime{5000};

    FriendsBanner(QString name, std::optional<QString> photoUrl, std::chrono::milliseconds displayTime,
                  std::function<void()> onClosed, QWidget* overlay);
    ~FriendsBanner() override;

    // Closes it at most once: stops the timer, runs the entry animation back while it is shown,
    // then the completion action.
    void dismiss();
    // Takes it away at once, without animation or completion action (a newer banner replaces it).
    void discard();

    bool isClosing() const { return closing_; }
    const QString& name() const { return name_; }
    double entry() const { return entry_.value(); }
    // Where the card is drawn inside the widget (the rest is room for its shadow).
    QRectF cardRect() const;
    HitArea* closeButton() const { return close_; }
    StyledText* titleText() const { return title_; }
    StyledText* messageText() const { return message_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void finish();

    QString name_;
    std::function<void()> onClosed_;
    bool closing_ = false;
    bool finished_ = false;
    clock::TimerHandle timer_;
    motion::AnimationController entry_{entryDuration};
    ListenerHandle entryListener_;
    ListenerHandle statusListener_;
    QGraphicsOpacityEffect* fade_ = nullptr;
    StyledText* title_ = nullptr;
    StyledText* message_ = nullptr;
    HitArea* close_ = nullptr;
};

// Shows the new-friend banner over the window's routed content (the root overlay), one at a time.
class FriendsToast {
public:
    // Shows a banner for that friend above the router view that holds `context` (or is it); a banner
    // still shown goes away at once. Without such a view nothing is shown (nullptr).
    static FriendsBanner* show(QWidget* context, const QString& name, const std::optional<QString>& photoUrl);
    // The banner shown now, or nullptr.
    static FriendsBanner* current();
};

}  // namespace vrex
