#include "platform/router/PageHost.h"

#include "platform/motion/MotionSettings.h"
#include "platform/router/ModalFrame.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vrex::router {

namespace {

Transition transitionFor(const RouteEntry& entry)
{
    if (entry.isModal()) {
        Transition transition = modalTransition(entry.modal->kind);
        if (entry.modal->kind == ModalKind::Dialog && entry.modal->dialog.barrierColor)
            transition.barrier = *entry.modal->dialog.barrierColor;
        return transition;
    }
    return pageTransition(entry.page, motion::reducedMotion());
}

}  // namespace

PageHost::PageHost(std::shared_ptr<Navigator> navigator, Navigator::EntryPtr entry, QWidget* parent)
    : QWidget(parent),
      navigator_(std::move(navigator)),
      entry_(std::move(entry)),
      transition_(transitionFor(*entry_)),
      animation_(transition_.forward, transition_.reverse)
{
    setObjectName(QStringLiteral("PageHost:") + entry_->key);
    valueListener_ = animation_.addListener([this] { applyFrame(); });
    statusListener_ = animation_.addStatusListener([this] {
        const auto status = animation_.status();
        if (status == motion::AnimationController::Status::Dismissed && leaving_) {
            if (auto done = std::exchange(onLeft_, nullptr)) done();
        }
        applyFrame();
        Q_EMIT settledChanged();
    });
}

PageHost::~PageHost() = default;

void PageHost::setContent(QWidget* content, int generation)
{
    builtGeneration_ = generation;
    QWidget* old = frame_ ? static_cast<QWidget*>(frame_) : content_.data();
    if (old) {
        old->hide();
        // A page may be rebuilt from inside its own handler: delete it once that has returned.
        old->deleteLater();
    }
    content_ = content;
    frame_ = nullptr;
    if (entry_->isModal()) {
        frame_ = new ModalFrame(*entry_->modal, content, this);
    } else {
        content->setParent(this);
    }
    moving()->show();
    layoutContent();
    applyFrame();
}

QWidget* PageHost::moving() const
{
    return frame_ ? static_cast<QWidget*>(frame_) : content_.data();
}

void PageHost::enter(bool animate)
{
    // Read reduced motion when the transition starts, so a change applies to the next page.
    transition_ = transitionFor(*entry_);
    animation_.setDuration(transition_.forward, transition_.reverse);
    animation_.setValue(0);
    if (animate) {
        animation_.forward();
    } else {
        animation_.setValue(1);
        applyFrame();
        Q_EMIT settledChanged();
    }
}

void PageHost::leave(bool animate, std::function<void()> done)
{
    leaving_ = true;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    onLeft_ = std::move(done);
    if (animate && animation_.value() > 0) {
        transition_ = transitionFor(*entry_);
        animation_.setDuration(transition_.forward, transition_.reverse);
        animation_.reverse();
    } else {
        animation_.setValue(0);
        if (auto left = std::exchange(onLeft_, nullptr)) left();
    }
}

bool PageHost::isSettled() const
{
    return !leaving_ && !animation_.isAnimating() && animation_.value() >= 1.0;
}

TransitionFrame PageHost::frame() const
{
    return frameAt(transition_, animation_.value(), animation_.isReversing());
}

void PageHost::setMovingOpacity(double opacity)
{
    QWidget* target = moving();
    if (!target) return;
    if (opacity >= 1.0) {
        if (effect_) target->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect_) {
        effect_ = new QGraphicsOpacityEffect(target);
        target->setGraphicsEffect(effect_);
    }
    effect_->setOpacity(opacity);
}

void PageHost::applyFrame()
{
    QWidget* target = moving();
    if (!target) return;
    const TransitionFrame f = frame();
    if (std::abs(f.scale - 1.0) > 1e-6 && f.opacity > 0) {
        // Widgets cannot be scaled: draw a picture of the page scaled while it moves.
        if (snapshot_.isNull() || snapshot_.size() != target->size() * target->devicePixelRatioF()) {
            setMovingOpacity(1.0);
            snapshot_ = target->grab();
        }
        setMovingOpacity(0.0);
    } else {
        snapshot_ = QPixmap();
        setMovingOpacity(f.opacity);
    }
    layoutContent();
    update();
}

void PageHost::layoutContent()
{
    QWidget* target = moving();
    if (!target) return;
    const TransitionFrame f = frame();
    QRect place = frame_ ? frame_->placement(size()) : rect();
    place.translate(static_cast<int>(std::lround(f.offsetX * width())),
                    static_cast<int>(std::lround(f.offsetY * place.height())));
    target->setGeometry(place);
}

void PageHost::resizeEvent(QResizeEvent*)
{
    layoutContent();
}

bool PageHost::event(QEvent* event)
{
    // A dialog or sheet whose content changed its size hint (an error line shown, a section
    // added) asks for a new layout; without a layout of its own the host places the frame again.
    if (event->type() == QEvent::LayoutRequest && frame_) {
        layoutContent();
        return true;
    }
    return QWidget::event(event);
}

void PageHost::paintEvent(QPaintEvent*)
{
    const TransitionFrame f = frame();
    QPainter painter(this);
    if (transition_.barrier.alpha() > 0) {
        QColor barrier = transition_.barrier;
        barrier.setAlphaF(static_cast<float>(barrier.alphaF() * f.barrierOpacity));
        painter.fillRect(rect(), barrier);
    }
    if (!snapshot_.isNull() && moving()) {
        const QRectF place = moving()->geometry();
        QRectF scaled(0, 0, place.width() * f.scale, place.height() * f.scale);
        scaled.moveCenter(place.center());
        painter.setOpacity(f.opacity);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(scaled, snapshot_, QRectF(snapshot_.rect()));
    }
}

void PageHost::mousePressEvent(QMouseEvent* event)
{
    // The barrier never lets a click through to the routes below. A press that bubbles up from
    // inside the content (a disabled button, plain text) is no press on the barrier.
    const bool onContent = content_ && content_->isVisible() &&
                           content_->rect().contains(content_->mapFrom(this, event->position().toPoint()));
    pressedOnBarrier_ = !onContent;
    event->accept();
}

void PageHost::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!std::exchange(pressedOnBarrier_, false)) return;
    if (!entry_->isModal() || !entry_->modal->barrierDismissible()) return;
    // The guarded pop, as a back button's: a dialog or sheet whose content may not be dismissed
    // (PopScope refusing) stays open.
    if (navigator_->top() == entry_ && rect().contains(event->position().toPoint())) navigator_->maybePop();
}

}  // namespace vrex::router
