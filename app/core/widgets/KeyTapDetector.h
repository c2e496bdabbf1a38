#pragma once

#include "platform/async/ChangeNotifier.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vrex {

class FocusRing;

// A tap target that the keyboard reaches too: a click runs onTap, and so does Enter, numpad Enter
// or Space while it has the focus (once per key press; repeats and other keys go on). Without
// onTap it takes no focus and ignores keys and clicks. While it has the focus and the user moves
// with the keyboard, a ring in the theme's accent is drawn 2 px around it (ring radius + 2, 2 wide).
//
// Wraps a child (new KeyTapDetector(child, onTap, parent)), or is the base of a tap target that
// paints itself (cards, buttons), which reads isPressed() and isHovered() for its ink.
class KeyTapDetector : public QWidget {
    Q_OBJECT
public:
    static constexpr double defaultRingRadius = 12;

    explicit KeyTapDetector(QWidget* parent = nullptr);
    KeyTapDetector(QWidget* child, std::function<void()> onTap, QWidget* parent = nullptr,
                   double ringRadius = defaultRingRadius);
    ~KeyTapDetector() override;

    void setChild(QWidget* child);
    QWidget* child() const { return child_; }

    void setOnTap(std::function<void()> onTap);
    bool hasOnTap() const { return static_cast<bool>(onTap_); }
    void setRingRadius(double radius);
    double ringRadius() const { return ringRadius_; }

    // Runs onTap, as a click or a key would.
    void activate();

    bool ringShown() const { return ringShown_; }
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A subclass repaints its ink when pressed or hovered changes.
    virtual void interactionChanged() { update(); }

private:
    void updateRing();
    void placeRing();

    QPointer<QWidget> child_;
    std::function<void()> onTap_;
    double ringRadius_ = defaultRingRadius;
    bool ringShown_ = false;
    bool pressed_ = false;
    bool hovered_ = false;
    QPointer<FocusRing> ring_;
    ListenerHandle highlightListener_;
};

}  // namespace vrex
