#pragma once

#include "features/training/presentation/backdrop/BeatEffect.h"
#include "features/training/presentation/backdrop/PulseShadowPainter.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <chrono>

namespace vrex {

// What the timer gives a glowing card for its phase.
struct PhasePulseInputs {
    bool active = true;
    QColor colour;
    std::chrono::milliseconds period{1000};
    double intensity = 0.5;  // used clamped to 0..1
    double radius = 20;      // the card's corner radius
};

class PhasePulseGlow;

// A glow that breathes around a card with the phase's beat. The card fills the pulse; the glow is
// drawn by a layer of its own under the card, in the pulse's parent and reaching beyond the card,
// that takes no mouse input and alone repaints on each frame (the card is never rebuilt for it).
// Nothing is drawn while inactive or under reduced motion.
class PhasePulse : public QWidget {
public:
    explicit PhasePulse(QWidget* card, QWidget* parent = nullptr);
    ~PhasePulse() override;

    QWidget* card() const { return card_; }
    void setInputs(const PhasePulseInputs& inputs);
    const PhasePulseInputs& inputs() const { return inputs_; }

    bool isOn() const { return effect_.on(); }
    bool isAnimating() const { return effect_.running(); }
    double pulse() const { return effect_.pulse(); }
    PulseShadow glowShadow() const;
    PulseShadow rimShadow() const;
    // The glow layer; none before the pulse has a parent.
    QWidget* glowLayer() const;

protected:
    bool event(QEvent* event) override;

private:
    void placeGlow();
    void effectChanged();

    PhasePulseInputs inputs_;
    QWidget* card_ = nullptr;
    QPointer<PhasePulseGlow> glow_;
    BeatEffect effect_;
};

}  // namespace vrex
