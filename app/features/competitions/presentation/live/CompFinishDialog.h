#pragma once

// The question before a climber hands in without the paper card: its confirm button waits 3 s on
// the app's clock ("Wait 3 s", "Wait 2 s", "Wait 1 s", then "Yes, I'm done"). Only its own buttons
// close it.
#include "core/widgets/dialogs/DialogFrame.h"
#include "platform/clock/Clock.h"

#include <qcoro/qcorotask.h>

namespace vrex {

namespace compFinishDialogMetrics {
inline constexpr int seconds = 3;
inline constexpr int width = 400;
inline constexpr std::chrono::milliseconds tick{1000};
}  // namespace compFinishDialogMetrics

class CompFinishDialog : public VrexDialogFrame {
    Q_OBJECT
public:
    explicit CompFinishDialog(QWidget* parent = nullptr);

    int countdown() const { return countdown_; }
    ActionButton* confirmButton() const { return confirm_; }
    ActionButton* cancelButton() const { return cancel_; }

private:
    void tick();
    void refreshConfirm();

    int countdown_ = compFinishDialogMetrics::seconds;
    ActionButton* confirm_ = nullptr;
    ActionButton* cancel_ = nullptr;
    clock::TimerHandle ticker_;
};

// True only when the climber pressed the confirm button after the countdown.
QCoro::Task<bool> showCompFinishDialog();

}  // namespace vrex
