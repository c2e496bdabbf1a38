#pragma once

#include "core/theme/AppTheme.h"
#include "core/widgets/KeyTapDetector.h"

#include <QIcon>

#include <functional>

namespace vrex {

// What differs between the places that show a theme-styled button.
struct ActionButtonLook {
    // Lines the label wraps onto, centred, the last one cut with an ellipsis; above one, the
    // button's height follows its width.
    int maxLines = 1;
    // The whole button's opacity while it has no action, when it is drawn dimmed (it then reads as
    // disabled too); 1: the style alone shows it.
    double disabledOpacity = 1;
};

// A button drawn from a ButtonStyle of the theme (filled, outlined, tonal, text), with an optional
// icon before the label (or after it, for a forward action). The style is chosen by a function of the theme, so the button follows
// theme changes. Pressed and hovered states lay a veil of the foreground colour over it. Label,
// action and busy state change in place, so a screen never makes a new button for them.
class ActionButton : public KeyTapDetector {
    Q_OBJECT
public:
    using StyleOf = std::function<ButtonStyle(const AppTheme&)>;

    ActionButton(QString label, std::function<void()> onTap, StyleOf style, QWidget* parent = nullptr);
    ActionButton(QString label, std::function<void()> onTap, StyleOf style, ActionButtonLook look,
                 QWidget* parent = nullptr);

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
    bool hasHeightForWidth() const override { return wraps(); }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool wraps() const { return look_.maxLines > 1; }
    void applySizePolicy();
    double iconRoom() const;
    // The label's lines at that width of the button.
    QStringList linesFor(int width) const;

    QString label_;
    StyleOf styleOf_;
    ActionButtonLook look_;
    QIcon icon_;
    int iconSize_ = 18;
    int gap_ = 8;
    bool fullWidth_ = false;
    bool iconAfter_ = false;
    bool busy_ = false;
};

}  // namespace vrex
