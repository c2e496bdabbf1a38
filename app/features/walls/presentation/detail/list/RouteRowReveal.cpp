/*
 * Wraps a row and drives its opacity and its vertical offset from one progress value. The first
 * showEvent starts the progress, and the listener then moves the row and updates the fade until
 * the end, where the effect is removed. Size questions are passed on to the row, so a layout
 * treats the wrapper like the row itself.
 */
#include "features/walls/presentation/detail/list/RouteRowReveal.h"

#include "platform/motion/Curves.h"
#include "platform/motion/MotionSettings.h"

#include <QGraphicsOpacityEffect>

#include <cmath>

namespace vrex {

RouteRowReveal::RouteRowReveal(QWidget* row, bool animate, QWidget* parent)
    : QWidget(parent), row_(row), reveals_(animate && !motion::reducedMotion())
{
    setObjectName(QStringLiteral("routeRowReveal"));
    row_->setParent(this);
    row_->installEventFilter(this);
    setSizePolicy(row_->sizePolicy());
    // Without a reveal the progress starts at its end, so the offset is 0 and no opacity effect is
    // created.
    progress_.setValue(reveals_ ? 0 : 1);
    if (reveals_) {
        fade_ = new QGraphicsOpacityEffect(row_);
        fade_->setOpacity(0);
        row_->setGraphicsEffect(fade_);
        progressListener_ = progress_.addListener([this] {
            place();
            if (fade_) fade_->setOpacity(opacity());
            if (progress_.value() >= 1 && row_) {
                // Done: the row paints as any other again.
                row_->setGraphicsEffect(nullptr);
                // Qt deletes the old effect when it is replaced, so the pointer must be cleared
                // with it.
                fade_ = nullptr;
            }
        });
    }
    place();
}

double RouteRowReveal::opacity() const
{
    return motion::curves::easeOutCubic(progress_.value());
}

double RouteRowReveal::offset() const
{
    // Progress 0 gives the full rise of 16 and progress 1 gives 0.
    return routeRowRevealMetrics::rise * (1 - motion::curves::easeOutCubic(progress_.value()));
}

QSize RouteRowReveal::sizeHint() const
{
    if (!row_) return {};
    // The row's own limits win over its hint: a hint of 50 with a minimum of 72 gives 72.
    return row_->sizeHint().expandedTo(row_->minimumSize()).boundedTo(row_->maximumSize());
}

QSize RouteRowReveal::minimumSizeHint() const
{
    if (!row_) return {};
    return row_->minimumSizeHint().expandedTo(row_->minimumSize()).boundedTo(row_->maximumSize());
}

bool RouteRowReveal::eventFilter(QObject* watched, QEvent* event)
{
    // The row's size wishes are the reveal's.
    if (watched == row_ && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::eventFilter(watched, event);
}

bool RouteRowReveal::hasHeightForWidth() const
{
    return row_ && row_->hasHeightForWidth();
}

int RouteRowReveal::heightForWidth(int width) const
{
    // -1 is Qt's answer for a height that does not depend on the width.
    return row_ ? row_->heightForWidth(width) : -1;
}

void RouteRowReveal::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void RouteRowReveal::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The reveal starts once the row is on screen, so it is seen from its first frame.
    if (reveals_ && !started_) {
        // Set once, so a row that is hidden and shown again does not replay its reveal.
        started_ = true;
        progress_.forward();
    }
}

void RouteRowReveal::place()
{
    if (!row_) return;
    // Only the position shifts; the row keeps the full size, so its lowest pixels are clipped by
    // this widget while it rises.
    row_->setGeometry(0, static_cast<int>(std::lround(offset())), width(), height());
}

}  // namespace vrex
