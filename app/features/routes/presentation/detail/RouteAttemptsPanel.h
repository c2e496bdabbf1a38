#pragma once

#include "core/account/AppUser.h"
#include "core/ascents/RouteStat.h"
#include "core/routes/ClimbingRoute.h"
#include "core/theme/AppColors.h"

#include <QMargins>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace vrex {

class ActionButton;
class RouteAttemptsLoop;
class RouteCounterButton;
class RouteSentStrip;
class StyledText;
class VrexSoftButton;

namespace routeAttemptsPanelMetrics {
inline constexpr QMargins padding{18, 16, 18, 16};
inline constexpr int labelGap = 6;
inline constexpr int counterGap = 28;
inline constexpr double countSize = 40;
inline constexpr int countWeight = 800;
inline constexpr int countWidth = 96;
inline constexpr int dividerGap = 14;
inline constexpr int sendHeight = 52;
inline constexpr int cancelGap = 6;
// The send's colours: a flash in orange, a send after attempts in the brand blue; the notes after
// them in the same orange and in green.
inline constexpr QColor flashColour = brand::deepOrange;
inline constexpr QColor sendColour = brand::blue;
inline constexpr QColor climbedColour = brand::deepGreen;
}  // namespace routeAttemptsPanelMetrics

// The attempts card of the route page, over the signed-in climber's record of the route
// (routeStatProvider): the attempts counted before the send with minus and plus (also the - and +
// keys while the keyboard is in the card), the send (a flash with no attempts) through the send sheet,
// or, once sent, the sent strip with "Cancel climb" after a plain question. Taps show at once and
// are written by the attempts loop (RouteAttemptsLoop: the first at once, the ones made meanwhile
// summed into one next write, a failed one taken back with its note). A send waits for the loop, so
// the stored send has the count the sheet showed (and does not go ahead when a write failed); a send
// that fails is told in a note. A hidden route is published after a send and after each stored
// positive change of attempts. Signed out, everything is off and the count is 0.
class RouteAttemptsPanel : public QWidget {
    Q_OBJECT
public:
    explicit RouteAttemptsPanel(ClimbingRoute route, QWidget* parent = nullptr);
    ~RouteAttemptsPanel() override;

    void setRoute(ClimbingRoute route);

    int storedAttempts() const;
    int shownCount() const;
    bool sent() const { return record_ && record_->sent; }
    bool flash() const { return sent() && shownCount() == 0; }
    bool signedIn() const { return user_.has_value(); }
    const RouteAttemptsLoop* loop() const { return loop_.get(); }

    // What the buttons do.
    void tap(int delta);
    QCoro::Task<> send();
    QCoro::Task<> cancelSend();

    StyledText* label() const { return label_; }
    RouteCounterButton* minusButton() const { return minus_; }
    RouteCounterButton* plusButton() const { return plus_; }
    StyledText* count() const { return count_; }
    VrexSoftButton* sendButton() const { return send_; }
    RouteSentStrip* sentStrip() const { return strip_; }
    ActionButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void makeLoop();
    void showState();
    void publishAfterClimb();

    ClimbingRoute route_;
    std::optional<AppUser> user_;
    std::optional<RouteStat> record_;
    std::unique_ptr<RouteAttemptsLoop> loop_;
    // The route's hidden flag as the loop's publish reads it, kept up to date with the route.
    std::shared_ptr<bool> hidden_ = std::make_shared<bool>(false);
    bool sending_ = false;
    bool cancelling_ = false;

    StyledText* label_ = nullptr;
    RouteCounterButton* minus_ = nullptr;
    RouteCounterButton* plus_ = nullptr;
    StyledText* count_ = nullptr;
    VrexSoftButton* send_ = nullptr;
    QWidget* sentBox_ = nullptr;
    RouteSentStrip* strip_ = nullptr;
    ActionButton* cancel_ = nullptr;
};

}  // namespace vrex
