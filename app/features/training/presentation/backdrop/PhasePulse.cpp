/*
 * Keeps a separate glow widget directly beneath the pulse, as its sibling, covering the pulse's
 * geometry plus the shadow's reach. Parent, geometry and visibility events go to placeGlow(),
 * which creates, sizes, shows and restacks it; the beat effect's callback goes to effectChanged(),
 * which only switches visibility and asks for a repaint. The glow reads inputs and shadows back
 * from the pulse when it paints.
 */
#include "features/training/presentation/backdrop/PhasePulse.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

// The glow under the card, in the card's parent.
class PhasePulseGlow : public QWidget {
public:
    PhasePulseGlow(PhasePulse& pulse, QWidget* parent) : QWidget(parent), pulse_(pulse)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    // Margin around the card in pixels; placeGlow() sets it along with the geometry, and
    // paintEvent() takes it off again to find the card.
    int reach = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF card = QRectF(rect()).adjusted(reach, reach, -reach, -reach);
        const PhasePulseInputs& inputs = pulse_.inputs();
        PulseShadowPainter::paint(painter, card, inputs.radius, inputs.colour, pulse_.glowShadow());
        PulseShadowPainter::paint(painter, card, inputs.radius, inputs.colour, pulse_.rimShadow());
    }

private:
    PhasePulse& pulse_;
};

PhasePulse::PhasePulse(QWidget* card, QWidget* parent)
    : QWidget(parent), card_(card), effect_(inputs_.period, [this] { effectChanged(); })
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (card_) column->addWidget(card_);
    placeGlow();
    effect_.setActive(inputs_.active);
}

// The glow is the parent's child, not this widget's, and holds a reference to this pulse, so it
// must not outlive it. If the parent has already deleted it, the QPointer is null and nothing
// happens.
PhasePulse::~PhasePulse() { delete glow_.data(); }

void PhasePulse::setInputs(const PhasePulseInputs& inputs)
{
    // Both comparisons need the old inputs, so they come before the assignment.
    const bool periodChanged = inputs.period != inputs_.period;
    const bool reachChanged = inputs.intensity != inputs_.intensity;
    inputs_ = inputs;
    if (periodChanged) effect_.setBeat(inputs_.period);
    effect_.setActive(inputs_.active);
    if (reachChanged) placeGlow();
    if (glow_ && effect_.on()) glow_->update();
}

PulseShadow PhasePulse::glowShadow() const { return PulseShadowPainter::glow(inputs_.intensity, effect_.pulse()); }

PulseShadow PhasePulse::rimShadow() const { return PulseShadowPainter::rim(inputs_.intensity, effect_.pulse()); }

QWidget* PhasePulse::glowLayer() const { return glow_.data(); }

bool PhasePulse::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        placeGlow();
        if (event->type() == QEvent::Show) effect_.sync();
        break;
    default:
        break;
    }
    return handled;
}

void PhasePulse::placeGlow()
{
    QWidget* parent = parentWidget();
    // After a move to another parent the old glow is deleted, which clears the QPointer, and a new
    // one is made below.
    if (glow_ && glow_->parentWidget() != parent) delete glow_.data();
    if (!parent) return;
    if (!glow_) glow_ = new PhasePulseGlow(*this, parent);
    // At intensity 0.5 the reach is 58, so a 200 by 100 card gets a 316 by 216 glow.
    const int reach = PulseShadowPainter::reach(inputs_.intensity);
    glow_->reach = reach;
    glow_->setGeometry(geometry().adjusted(-reach, -reach, reach, reach));
    // isHidden() looks at this widget's own state, so a hidden ancestor does not count as hiding
    // the pulse.
    glow_->setVisible(effect_.on() && !isHidden());
    glow_->stackUnder(this);
}

void PhasePulse::effectChanged()
{
    if (!glow_) return;
    const bool shown = effect_.on() && !isHidden();
    if (glow_->isHidden() == shown) glow_->setVisible(shown);
    if (shown) glow_->update();
}

}  // namespace vrex
