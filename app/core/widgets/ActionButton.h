#pragma once

#include "core/theme/AppTheme.h"
#include "core/widgets/KeyTapDetector.h"

#include <QIcon>

#include <functional>

namespace vrex {

// A button drawn from a ButtonStyle of the theme (filled, outlined, tonal, text), with an optional
// icon before the label (or after it, for a forward action). The style is chosen by a function of the theme, so the button follows
// theme changes. Pressed and hovered states lay a veil of the foreground colour over it. Label,
// action and busy state change in place, so a screen never makes a new button for them.
class ActionButton : public KeyTapDetector {
    Q_OBJECT
public:
    using StyleOf = std::function<ButtonStyle(const AppTheme&)>;

    ActionButton(QString label, std::function<void()> onTap, StyleOf style, QWidget* parent = nullptr);

    void setIcon(QIcon icon, int size);
    // The icon after the label, as a forward chevron reads.
    void setIconAfterLabel(bool after);
    void setFullWidth(bool fullWidth);
    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    // nullptr: no taps and no focus.
    void setAction(std::function<void()> onTap);
    // Busy: taps are ignored until it is cleared.
    void setBusy(bool busy) { busy_ = busy; }
    bool busy() const { return busy_; }
    ButtonStyle style() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    StyleOf styleOf_;
    QIcon icon_;
    int iconSize_ = 18;
    int gap_ = 8;
    bool fullWidth_ = false;
    bool iconAfter_ = false;
    bool busy_ = false;
};

}  // namespace vrex
