/*
 * Shows page content over an animated grid that is a separate child widget. Inputs go to the
 * BeatEffect, whose callback shows, hides or repaints the grid; painting then pulls colour, pulse
 * and time through frame().
 */
#include "features/training/presentation/backdrop/DiscoBackdrop.h"

#include "platform/clock/Clock.h"

#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

// The grid under the page: mouse events pass through to what is below the content.
class DiscoGridLayer : public QWidget {
public:
    explicit DiscoGridLayer(DiscoBackdrop& backdrop) : QWidget(&backdrop), backdrop_(backdrop)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        layout_ = DiscoGridPainter::layout(size());
        frame_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    }
    void paintEvent(QPaintEvent*) override
    {
        // Keeps image and layout matched to the widget if a paint comes before its resize event.
        if (frame_.size() != size()) resizeEvent(nullptr);
        DiscoGridPainter::render(frame_, layout_, backdrop_.frame());
        QPainter painter(this);
        painter.drawImage(0, 0, frame_);
    }

private:
    DiscoBackdrop& backdrop_;
    DiscoGridLayout layout_;
    QImage frame_;  // drawn anew each frame, kept to spare an allocation per frame
};

DiscoBackdrop::DiscoBackdrop(QWidget* parent)
    : QWidget(parent),
      startMs_(clock::Clock::current().monotonicMs()),
      effect_(inputs_.beat, [this] { effectChanged(); })
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    grid_ = new DiscoGridLayer(*this);
    grid_->hide();
    // Must come after grid_ is set: turning on calls effectChanged(), which dereferences it.
    effect_.setActive(inputs_.active);
}

DiscoBackdrop::~DiscoBackdrop() = default;

void DiscoBackdrop::setContent(QWidget* content)
{
    // Without this check, setting the same widget again would delete it and then use it.
    if (content_ == content) return;
    delete content_;
    content_ = content;
    if (content_) {
        layout()->addWidget(content_);
        grid_->lower();
    }
}

void DiscoBackdrop::setInputs(const DiscoBackdropInputs& inputs)
{
    const bool beatChanged = inputs.beat != inputs_.beat;
    inputs_ = inputs;
    if (beatChanged) effect_.setBeat(inputs_.beat);
    effect_.setActive(inputs_.active);
    // setActive() stays silent when the state is unchanged, so a new colour or intensity needs its
    // own repaint.
    if (effect_.on()) grid_->update();
}

DiscoGridFrame DiscoBackdrop::frame() const
{
    const double seconds = static_cast<double>(clock::Clock::current().monotonicMs() - startMs_) / 1000.0;
    return {inputs_.colour, effect_.pulse(), seconds, inputs_.intensity};
}

QWidget* DiscoBackdrop::gridLayer() const { return grid_; }

void DiscoBackdrop::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The grid is not in the layout, so it is sized by hand.
    grid_->setGeometry(rect());
}

void DiscoBackdrop::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    effect_.sync();
}

void DiscoBackdrop::effectChanged()
{
    const bool on = effect_.on();
    // isHidden() reflects the grid's own flag, so this works even before the page is shown; equal
    // values mean the grid is in the wrong state.
    if (grid_->isHidden() == on) {
        grid_->setVisible(on);
        grid_->lower();
    }
    if (on) grid_->update();
}

}  // namespace vrex
