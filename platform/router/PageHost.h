#pragma once

#include "platform/motion/AnimationController.h"
#include "platform/router/Navigator.h"
#include "platform/router/PageTransition.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QGraphicsOpacityEffect;

namespace vrex::router {

class ModalFrame;

// Shows one route of a navigator: its content (inside a frame for dialogs and sheets), the
// barrier below it when it has one, and its enter and leave transitions.
class PageHost : public QWidget {
    Q_OBJECT
public:
    PageHost(std::shared_ptr<Navigator> navigator, Navigator::EntryPtr entry, QWidget* parent = nullptr);
    ~PageHost() override;

    Navigator* navigator() const { return navigator_.get(); }
    const std::shared_ptr<Navigator>& sharedNavigator() const { return navigator_; }
    const Navigator::EntryPtr& entry() const { return entry_; }
    // The page's own widget (for a dialog or sheet, what its builder returned).
    QWidget* content() const { return content_; }
    void setContent(QWidget* content, int generation);
    int builtGeneration() const { return builtGeneration_; }

    // Runs the enter transition from nothing, or shows the route at once.
    void enter(bool animate);
    // Runs the leave transition (or none), then calls done.
    void leave(bool animate, std::function<void()> done);
    bool isLeaving() const { return leaving_; }
    // Fully shown and still: the routes below an opaque settled route need not be drawn.
    bool isSettled() const;
    bool opaque() const { return entry_->opaque(); }

    const Transition& transition() const { return transition_; }
    TransitionFrame frame() const;
    double progress() const { return animation_.value(); }

Q_SIGNALS:
    // The transition started or ended.
    void settledChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* moving() const;
    void applyFrame();
    void setMovingOpacity(double opacity);
    void layoutContent();

    std::shared_ptr<Navigator> navigator_;
    Navigator::EntryPtr entry_;
    QPointer<QWidget> content_;
    QPointer<ModalFrame> frame_;
    int builtGeneration_ = -1;
    Transition transition_;
    motion::AnimationController animation_;
    ListenerHandle valueListener_;
    ListenerHandle statusListener_;
    std::function<void()> onLeft_;
    bool leaving_ = false;
    bool pressedOnBarrier_ = false;
    QPixmap snapshot_;
    QPointer<QGraphicsOpacityEffect> effect_;
};

}  // namespace vrex::router
