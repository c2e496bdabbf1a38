#pragma once

#include "core/theme/AppColors.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/Once.h"

#include <QIcon>
#include <QPointer>

namespace vrex {

struct VrexSoftButtonOptions {
    QColor colour = brand::blue;
    bool filled = false;
    bool fullWidth = true;
    int minHeight = 48;
};

// The soft button of forms and panels: the icon (19), a 9 px gap and the label (14, weight 700,
// shrunk to fit) centred, padding 16 across and 10 down, radius 12, at least the minimum height.
// Filled: white content on the colour. Otherwise the content in the colour (the theme's accent
// where the colour is the brand blue) on the colour at 12 %. The action may return a task: while
// it runs, further activations are ignored (Once). Without an action it is disabled, at 50 %.
// Label, action and busy state change in place, so a screen never makes a new button for them.
class VrexSoftButton : public KeyTapDetector {
    Q_OBJECT
public:
    using Options = VrexSoftButtonOptions;

    // action: void() or QCoro::Task<>(); nullptr for a disabled button.
    template <typename Action>
    VrexSoftButton(QString label, Action action, QIcon icon, Options options = {}, QWidget* parent = nullptr)
        : VrexSoftButton(std::move(label), std::move(icon), options, parent)
    {
        setAction(std::move(action));
    }

    // action: void() or QCoro::Task<>(); nullptr disables the button. A task still running keeps
    // the button busy.
    template <typename Action>
    void setAction(Action action)
    {
        applyAction(once_.wrap(std::move(action), [self = QPointer<VrexSoftButton>(this)] {
            if (self) self->update();
        }));
    }
    // The accessible name follows the label unless the caller named the button otherwise.
    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    // Another icon for the same button (a save that becomes "Saved").
    void setIcon(const QIcon& icon);
    const QIcon& icon() const { return icon_; }
    // Another colour for the same button (a send that becomes a flash).
    void setColour(QColor colour);
    // Busy from outside (a save the screen runs): taps are ignored until it is cleared.
    void setBusy(bool busy) { busy_ = busy; }
    bool busy() const { return busy_ || once_.busy(); }
    // The content colour and the fill as drawn now.
    QColor contentColour() const;
    QColor fillColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VrexSoftButton(QString label, QIcon icon, Options options, QWidget* parent);
    void applyAction(std::function<void()> tap);

    QString label_;
    QIcon icon_;
    Options options_;
    Once once_;
    bool busy_ = false;
};

}  // namespace vrex
