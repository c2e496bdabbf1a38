/*
 * Hooks a self-deleting helper object onto a widget, which catches its next paint event and queues
 * the callback behind it.
 */
#include "platform/scopes/PostFrame.h"

#include <QEvent>
#include <QMetaObject>
#include <QPointer>

namespace vrex::scopes {

namespace {

// Waits for the widget's paint, then runs the callback one turn later and goes away.
class PostFrameCallback final : public QObject {
public:
    // Being a child of the widget, the helper dies with it, and Qt then drops a call still queued
    // for it.
    PostFrameCallback(QWidget* widget, std::function<void()> callback)
        : QObject(widget), widget_(widget), callback_(std::move(callback))
    {
        widget->installEventFilter(this);
        widget->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget_ && event->type() == QEvent::Paint && !fired_) {
            fired_ = true;
            widget_->removeEventFilter(this);
            // The filter sees the paint event before the widget handles it, so calling back
            // directly would come before the drawing.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Moved to a local because the callback may destroy the widget and this helper
                    // with it; no member is touched afterwards.
                    auto callback = std::move(callback_);
                    deleteLater();
                    if (callback) callback();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> widget_;
    std::function<void()> callback_;
    bool fired_ = false;
};

}  // namespace

void afterNextFrame(QWidget* widget, std::function<void()> callback)
{
    new PostFrameCallback(widget, std::move(callback));
}

}  // namespace vrex::scopes
