#pragma once

#include "core/widgets/dialogs/DialogFrame.h"
#include "platform/clock/Clock.h"

#include <QIcon>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vrex {

// Builds extra content of the timed question; it receives a callback that builds it again (the
// content keeps its state in what it captures, as a check box's value).
using TimedConfirmExtra = std::function<QWidget*(std::function<void()> rebuild)>;

struct TimedConfirmOptions {
    TimedConfirmExtra extra;
    // None: a warning triangle.
    std::optional<QIcon> icon;
    // The countdown in seconds; 0 or less unlocks at once.
    int seconds = 5;
};

// The question before a grave, hard-to-undo action: the icon in a red badge, the title, the body,
// the extra content, a full-width red confirm button and a cancel text button. The confirm button
// stays disabled while the countdown runs and reads "<label> (<seconds left>)"; the countdown
// ticks once a second on the app's clock. No close cross and no closing by a click outside;
// Escape closes it. Completes with true only when the confirm button was pressed. Enter never
// confirms it. Name the options before awaiting.
QCoro::Task<bool> showTimedConfirm(QWidget* context, QString body, QString confirmLabel, QString title,
                                   TimedConfirmOptions options = {});

// The content of the timed question (what showTimedConfirm shows).
class TimedConfirmView : public VrexDialogFrame {
    Q_OBJECT
public:
    TimedConfirmView(QString body, QString confirmLabel, QString title, QString cancelLabel,
                     TimedConfirmOptions options, QWidget* parent = nullptr);

    int secondsLeft() const { return secondsLeft_; }
    bool isCounting() const { return ticker_.isActive(); }
    ActionButton* confirmButton() const { return confirm_; }

private:
    void tick();
    void refreshConfirm();
    void rebuildExtra();

    QString confirmLabel_;
    TimedConfirmExtra extra_;
    QPointer<QWidget> extraView_;
    QPointer<ActionButton> confirm_;
    int secondsLeft_;
    clock::TimerHandle ticker_;
};

}  // namespace vrex
