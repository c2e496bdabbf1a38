#pragma once

#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"

#include <functional>

namespace vrex {

// A round 30 px button at the hero's side: black at 36 % with a white 20 px chevron. A click,
// Enter or Space runs its action; its tooltip and name are the given label.
class HeroChevronButton : public KeyTapDetector {
    Q_OBJECT
public:
    static constexpr int side = 30;
    static constexpr int iconSize = 20;
    static constexpr double veil = 0.36;

    HeroChevronButton(Glyph icon, QString label, std::function<void()> action, QWidget* parent = nullptr);

    Glyph icon() const { return icon_; }
    void setLabel(const QString& label);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph icon_;
};

}  // namespace vrex
