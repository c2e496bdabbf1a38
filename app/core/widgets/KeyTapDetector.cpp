/*
 * Turns clicks and activation keys into one stored action and keeps a focus ring in step with the
 * widget. Mouse and key handlers both end in activate(). Whatever can affect the ring's visibility
 * goes through updateRing(), which decides whether it shows, while moves and resizes go straight
 * to placeRing(). The ring is a sibling of the detector, so it must be placed, raised and deleted
 * by hand.
 */
#include "core/widgets/KeyTapDetector.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/FocusHighlight.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {
constexpr double ringGap = 2;
constexpr double ringWidth = 2;
// Room around the detector for the ring and its stroke.
constexpr int ringMargin = 3;
}  // namespace

// Drawn above the detector, in its parent, so the ring can lie outside the detector's bounds.
class FocusRing : public QWidget {
public:
    FocusRing(QWidget* parent, const KeyTapDetector* owner) : QWidget(parent), owner_(owner)
    {
        // The ring overlaps the detector and lies above it, so clicks have to pass through.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!owner_) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colorsOf(owner_).accent, ringWidth));
        painter.setBrush(Qt::NoBrush);
        // The ring widget reaches 3 px past the detector, so an inset of 3 - 2 = 1 puts the
        // outline 2 px outside it. The 2 px stroke then covers 1 to 3 px outside and just fits. A
        // ring radius of 12 is drawn as 14 to stay parallel to the corner.
        const double inset = ringMargin - ringGap;  // the detector's bounds grown by the gap
        const QRectF outline = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        const double radius = owner_->ringRadius() + ringGap;
        painter.drawRoundedRect(outline, radius, radius);
    }

private:
    QPointer<const KeyTapDetector> owner_;
};

KeyTapDetector::KeyTapDetector(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    highlightListener_ = FocusHighlight::instance().addListener([this] { updateRing(); });
}

KeyTapDetector::KeyTapDetector(QWidget* child, std::function<void()> onTap, QWidget* parent, double ringRadius)
    : KeyTapDetector(parent)
{
    ringRadius_ = ringRadius;
    setChild(child);
    setOnTap(std::move(onTap));
}

KeyTapDetector::~KeyTapDetector()
{
    // The parent owns the ring, so it would otherwise stay behind when the detector goes.
    delete ring_.data();
}

// Deletes the previous child, so a caller must not keep using it. Null leaves the detector empty,
// and the layout is made once and reused.
void KeyTapDetector::setChild(QWidget* child)
{
    if (child_ == child) return;
    delete child_.data();
    child_ = child;
    if (!layout()) {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }
    if (child) layout()->addWidget(child);
}

void KeyTapDetector::setOnTap(std::function<void()> onTap)
{
    onTap_ = std::move(onTap);
    setFocusPolicy(onTap_ ? Qt::StrongFocus : Qt::NoFocus);
    if (onTap_) setCursor(Qt::PointingHandCursor);
    else unsetCursor();
    // A new focus policy does not take away focus already held, so it is dropped here.
    if (!onTap_ && hasFocus()) clearFocus();
    updateRing();
}

void KeyTapDetector::setRingRadius(double radius)
{
    ringRadius_ = radius;
    if (ring_) ring_->update();
}

void KeyTapDetector::activate()
{
    if (!onTap_) return;
    // The action may replace this detector's tap (or delete the detector): run a copy.
    const auto action = onTap_;
    action();
}

void KeyTapDetector::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool activation = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (onTap_ && hasFocus() && activation && !event->isAutoRepeat()) {
        event->accept();
        activate();
        return;
    }
    event->ignore();
}

void KeyTapDetector::mousePressEvent(QMouseEvent* event)
{
    if (!onTap_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    pressed_ = true;
    interactionChanged();
}

// A release counts only after a press taken here, and one outside the bounds cancels the tap. The
// pressed look is cleared before activate(), as the action may delete the detector.
void KeyTapDetector::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    pressed_ = false;
    interactionChanged();
    if (rect().contains(event->position().toPoint())) activate();
}

void KeyTapDetector::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // Hover is recorded even without an action, so it is right if one is set later.
    hovered_ = true;
    if (onTap_) interactionChanged();
}

void KeyTapDetector::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hovered_ = false;
    if (onTap_) interactionChanged();
}

void KeyTapDetector::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    updateRing();
}

void KeyTapDetector::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    updateRing();
}

void KeyTapDetector::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placeRing();
}

void KeyTapDetector::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeRing();
}

void KeyTapDetector::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden widget may never get the release, so the press is dropped.
    pressed_ = false;
    updateRing();
}

void KeyTapDetector::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange) {
        // The ring is still a child of the old parent, where its geometry no longer fits.
        delete ring_.data();
        updateRing();
    }
}

// Returns early when nothing changed. The ring is created the first time it is needed and
// afterwards only hidden and shown.
void KeyTapDetector::updateRing()
{
    const bool shown = onTap_ && hasFocus() && isVisible() &&
                       FocusHighlight::instance().mode() == FocusHighlight::Mode::traditional;
    if (shown == ringShown_) return;
    ringShown_ = shown;
    if (shown && parentWidget() && !ring_) ring_ = new FocusRing(parentWidget(), this);
    placeRing();
}

void KeyTapDetector::placeRing()
{
    if (!ring_) return;
    // geometry() is in the parent's coordinates, as the ring's must be: a detector at (10, 10)
    // sized 100 x 40 gets a ring widget at (7, 7) sized 106 x 46.
    ring_->setGeometry(geometry().adjusted(-ringMargin, -ringMargin, ringMargin, ringMargin));
    ring_->setVisible(ringShown_);
    if (ringShown_) {
        ring_->raise();
        ring_->update();
    }
}

}  // namespace vrex
