#pragma once

#include <QWidget>

#include <functional>

namespace vrex {

class ClickCatcher;

// A painted tap target of the generator's bottom panel (the name, the grade badge): clicks and taps
// through the click catcher, so the pager around it keeps its drags; Enter, numpad Enter or Space
// while focused; announced as a button while it takes taps, else as plain text.
class GeneratorSaveTapTarget : public QWidget {
    Q_OBJECT
public:
    explicit GeneratorSaveTapTarget(QWidget* parent = nullptr);

    // None: no taps, no focus.
    void setOnTap(std::function<void()> onTap);
    bool hasOnTap() const { return static_cast<bool>(onTap_); }
    void activate();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Reached by the keyboard: a focus ring is drawn.
    bool keyboardFocus() const { return keyboardFocus_; }

private:
    ClickCatcher* catcher_ = nullptr;
    std::function<void()> onTap_;
    bool keyboardFocus_ = false;
};

}  // namespace vrex
