#pragma once

#include "core/widgets/badges/AccessibleTapTarget.h"

#include <QImage>
#include <QMargins>

#include <functional>

namespace vrex {

class ProgressRing;

namespace googleButtonMetrics {
inline constexpr int height = 56;
inline constexpr double radius = 16;
inline constexpr int markSize = 22;
inline constexpr int gap = 12;
inline constexpr double fontSize = 16;
inline constexpr int fontWeight = 500;
inline constexpr int spinnerSize = 24;
inline constexpr double spinnerStroke = 2.5;
inline constexpr double borderWidth = 1;
// The raised look: a black shadow, stronger on the dark background.
inline constexpr double shadowDark = 0.22;
inline constexpr double shadowLight = 0.08;
inline constexpr double shadowBlur = 5;
inline constexpr double shadowDrop = 1;
// The content of a button that may not be pressed (a sign-in of another kind runs).
inline constexpr double disabledContent = 0.5;
inline constexpr double hoverVeil = 0.04;
inline constexpr double pressVeil = 0.08;
// Room around the button where its shadow (and the keyboard's focus ring) falls.
inline const QMargins shadowRoom(4, 4, 4, 6);
}  // namespace googleButtonMetrics

// The sign-in screen's one sign-in button, as wide as its place and 56 high: a surface with the
// border colour around it (radius 16), Google's "G" (22 by 22), a gap of 12 and the label (16,
// medium weight) centred. While `loading` a 24-px spinner replaces mark and label. Only while
// `enabled` does a press (click, Enter, Space) run the action; otherwise it keeps its background and
// takes no focus. Its raised shadow is drawn by the GoogleButtonSlot it stands in.
class GoogleButton : public AccessibleTapTarget {
    Q_OBJECT
public:
    explicit GoogleButton(std::function<void()> onPress, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    void setLoading(bool loading);
    bool loading() const { return loading_; }
    void setActionEnabled(bool enabled);
    bool actionEnabled() const { return enabled_; }
    ProgressRing* spinner() const { return spinner_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyState();

    std::function<void()> onPress_;
    QString label_;
    bool loading_ = false;
    bool enabled_ = true;
    ProgressRing* spinner_;
};

// The place of the Google button with the room around it where the button's raised shadow falls
// (black at 22 % in the dark theme, 8 % in the light one); taps there do not reach the button.
class GoogleButtonSlot : public QWidget {
    Q_OBJECT
public:
    explicit GoogleButtonSlot(GoogleButton* button, QWidget* parent = nullptr);

    GoogleButton* button() const { return button_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GoogleButton* button_;
    QImage shadowCache_;
    QSize shadowSize_;
    bool shadowDark_ = false;
};

}  // namespace vrex
