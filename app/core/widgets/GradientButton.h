#pragma once

#include "core/theme/AppColors.h"
#include "core/widgets/KeyTapDetector.h"

#include <QIcon>

namespace vrex {

class ProgressRing;

struct GradientButtonOptions {
    QIcon icon;
    bool busy = false;
    int height = 56;
    double radius = 16;
    double fontSize = 16;
    int iconSize = 20;
    int gap = 10;
    // The fill of an enabled button (a meetup's category colour); the brand blue by default.
    QColor colour = brand::blue;
};

// The big main action of a page: full width, filled with the brand accent, white content (icon and
// label, one line with an ellipsis, centred). Without an action it is disabled: grey (0xFFE0E0E0
// light, white at 12 % dark) with white content at 54 %. While busy a white progress ring (24,
// stroke 2.5) replaces the content, the fill stays, and taps are ignored; with a busy label the ring
// stands before that label ("Saving…"), centred together. Label, icon, action and busy state
// change in place (the focus stays), so a screen never makes a new button for them.
class GradientButton : public KeyTapDetector {
    Q_OBJECT
public:
    using Options = GradientButtonOptions;

    GradientButton(QString label, std::function<void()> action, Options options = {}, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool busy() const { return options_.busy; }
    // What shows beside the ring while busy ("" for the ring alone).
    void setBusyLabel(const QString& label);
    const QString& busyLabel() const { return busyLabel_; }
    // The accessible name follows the label unless the caller named the button otherwise.
    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    void setIcon(QIcon icon);
    void setColour(QColor colour);
    // nullptr: the disabled look, no focus, no taps.
    void setAction(std::function<void()> action);
    bool enabledLook() const { return static_cast<bool>(action_); }
    ProgressRing* ring() const { return ring_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeRing();

    QString label_;
    QString busyLabel_;
    std::function<void()> action_;
    Options options_;
    ProgressRing* ring_;
};

}  // namespace vrex
