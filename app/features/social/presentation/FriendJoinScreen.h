#pragma once

#include "core/social/friends/FriendScan.h"
#include "core/theme/AppColors.h"
#include "core/theme/LookColours.h"
#include "platform/clock/Clock.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class HitArea;
class StyledText;
class FriendJoinCard;

namespace friendJoinMetrics {
inline constexpr int maxCardWidth = 360;
inline constexpr int pageMargin = 24;
inline constexpr double radius = 24;
inline constexpr double elevation = 10;
inline constexpr int paddingH = 24;
inline constexpr int paddingTop = 32;
inline constexpr int paddingBottom = 28;
inline constexpr int symbolSize = 64;
inline constexpr int spinnerSize = 56;
inline constexpr double spinnerStroke = 4;
inline constexpr int titleGap = 18;
inline constexpr double titleSize = 22;
inline constexpr int titleWeight = 800;
inline constexpr int messageGap = 8;
inline constexpr double messageSize = 15;
inline constexpr int closeInset = 4;
inline constexpr int closeSize = 40;
inline constexpr int closeIconSize = 22;
inline constexpr double barHeight = 4;
inline constexpr std::chrono::milliseconds barFrame{16};
}  // namespace friendJoinMetrics

// The colours of the outcomes.
namespace friendJoinColours {
inline constexpr QColor working = brand::blue;
inline constexpr QColor ok = friendJoinDone;
inline constexpr QColor self = brand::blue;
inline constexpr QColor failure = brand::errorRed;
}  // namespace friendJoinColours

// The page of a friend link (/friend/<token>), over the page it was opened from: it redeems the
// link once when first shown and shows the outcome in a centred card: connecting (a spinner),
// "You're friends!" (with "You and {name} now follow each other." when the name is known, and a bar
// that runs down as the page closes itself after 4 s), an invalid code, the user's own code, or a
// failure (also for a banned user). The close button closes it at any time; a click beside the
// card closes it once the outcome is shown. Closing pops the page, or goes to /home when there is
// nothing below it. Needs a ProviderScope above it (currentUserProvider, friendQrRepositoryProvider).
class FriendJoinScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds autoCloseAfter{4000};

    explicit FriendJoinScreen(QString token, QWidget* parent = nullptr);
    ~FriendJoinScreen() override;

    // The outcome; none while it is being worked out.
    const std::optional<FriendScanResult>& result() const { return result_; }
    // Closes the page (once): stops the timer; pops it, or goes to /home.
    void closeScreen();

    // What is left of the automatic close, 1 → 0 (0 when none runs).
    double barValue() const;
    bool autoCloseRunning() const { return closeTimer_.isActive(); }
    QWidget* card() const;
    HitArea* closeButton() const { return close_; }
    StyledText* titleText() const { return title_; }
    StyledText* messageText() const { return message_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QCoro::Task<> run();
    void sync();
    void placeCloseButton();

    QString token_;
    std::optional<FriendScanResult> result_;
    bool started_ = false;
    bool closing_ = false;
    clock::TimerHandle closeTimer_;
    clock::TimerHandle barTicker_;
    std::int64_t barStartMs_ = 0;
    FriendJoinCard* card_ = nullptr;
    QWidget* symbol_ = nullptr;
    StyledText* title_ = nullptr;
    StyledText* message_ = nullptr;
    HitArea* close_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The page of the route /friend/:token.
QWidget* makeFriendJoinScreen(const router::RouteState& state);

}  // namespace vrex
