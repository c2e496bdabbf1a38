#pragma once

#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"

#include <QString>

#include <functional>

namespace vrex {

class IconView;
class PhotoChrome;
class ProgressRing;

// A round-cornered button over a wall photo: the dark chip with a white 20 px icon, or a small
// white spinner while busy. A click, Enter or Space runs the action, except while busy; without an
// action it takes no focus. Its tooltip and the name it is announced by are the label.
class PhotoIconButton : public KeyTapDetector {
    Q_OBJECT
public:
    static constexpr int iconSize = 20;
    static constexpr int spinnerSize = 18;

    PhotoIconButton(Glyph icon, QString label, std::function<void()> action, QWidget* parent = nullptr);

    void setIcon(Glyph icon);
    Glyph icon() const { return icon_; }
    void setLabel(QString label);
    const QString& label() const { return label_; }
    // Empty: no action (takes no focus).
    void setAction(std::function<void()> action);
    // While busy the spinner stands in for the icon and taps do nothing.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    bool spinnerShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyAction();

    Glyph icon_;
    QString label_;
    std::function<void()> action_;
    bool busy_ = false;
    PhotoChrome* chrome_ = nullptr;
    IconView* iconView_ = nullptr;
    ProgressRing* spinner_ = nullptr;
};

}  // namespace vrex
