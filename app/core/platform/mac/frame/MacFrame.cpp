/*
 * Places the application's content in a desktop frame: a side bar, a background layer beside it
 * and a strip at the top for moving the window. The side bar exists only while the main shell is
 * shown. A change of that state or a new size of the stage runs layOut(), which applies the
 * rectangles worked out by macFrameGeometry(). The strip lies over the content but is transparent
 * to the mouse, so a relay watching the layer sends it copies of the events it needs.
 */
#include "core/platform/mac/frame/MacFrame.h"

#include "core/platform/mac/MacDragArea.h"
#include "core/platform/mac/frame/MacSidebar.h"
#include "core/navigation/ShellNav.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetTreeWatch.h"
#include "core/widgets/layout/Adaptive.h"
#include "core/widgets/layout/DesktopLayout.h"
#include "platform/providers/WidgetRef.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace vrex {

namespace {

// The area that lays the frame's parts out whenever its size changes.
class FrameStage : public QWidget {
public:
    explicit FrameStage(std::function<void()> onResize) : onResize_(std::move(onResize)) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        onResize_();
    }

private:
    std::function<void()> onResize_;
};

// The page background right of the side bar.
class FrameLayer : public QWidget {
public:
    explicit FrameLayer(QWidget* parent) : QWidget(parent)
    {
        // The colour is read at each painting, so a theme change needs only a repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colorsOf(this).background);
    }
};

// Lets the drag strip see the pointer where it lies over the content without taking the clicks
// from it: presses inside the strip, and the moves and release that follow them, are passed on to
// the strip too, while the content under it still gets every event.
class DragStripRelay : public QObject {
public:
    // A child of the strip, so strip_ stays valid for as long as the relay lives.
    DragStripRelay(QWidget* strip, QWidget* under) : QObject(strip), strip_(strip) { watch_.watch(under); }

private:
    void observe(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto& mouse = *static_cast<QMouseEvent*>(event);
            // The press decides for the whole gesture: one that begins in the strip is followed
            // even outside it, and one that begins elsewhere is not picked up when it enters. The
            // test uses the global position because the event's own is relative to whichever
            // widget received it.
            tracking_ = strip_->isVisible() && strip_->rect().contains(strip_->mapFromGlobal(mouse.globalPosition()).toPoint());
            if (tracking_) relay(mouse);
            break;
        }
        case QEvent::MouseMove:
            if (tracking_) relay(*static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseButtonRelease:
            if (tracking_) relay(*static_cast<QMouseEvent*>(event));
            tracking_ = false;
            break;
        default:
            break;
        }
    }

    void relay(const QMouseEvent& event)
    {
        // An event a child ignores reaches its parents again: pass it on once.
        const Seen seen{event.type(), event.timestamp(), event.globalPosition()};
        if (seen == last_) return;
        last_ = seen;
        QMouseEvent copy(event.type(), strip_->mapFromGlobal(event.globalPosition()), event.scenePosition(),
                         event.globalPosition(), event.button(), event.buttons(), event.modifiers(),
                         event.pointingDevice());
        // A newly built mouse event has timestamp 0, so the original's time is carried over for
        // receivers that compare the times of presses.
        copy.setTimestamp(event.timestamp());
        // Sent straight to the strip, the copy does not depend on the search for the widget under
        // the pointer, which skips the strip. If ignored, it goes up to the stage and not through
        // the layer, so the relay does not see it again.
        QCoreApplication::sendEvent(strip_, &copy);
    }

    struct Seen {
        QEvent::Type type = QEvent::None;
        quint64 timestamp = 0;
        QPointF position;
        // Equal means the same in all three fields: two moves with one timestamp but different
        // positions both get through.
        bool operator==(const Seen&) const = default;
    };

    QWidget* strip_;
    bool tracking_ = false;
    Seen last_;
    WidgetTreeWatch watch_{[this](QObject*, QEvent* event) {
        observe(event);
        return false;
    }};
};

}  // namespace

MacFrameGeometry macFrameGeometry(QSize available, bool shellShown)
{
    const int width = std::max(0, available.width());
    const int height = std::max(0, available.height());
    const int sidebar = shellShown ? macFrameMetrics::sidebarWidth : 0;
    const int rest = std::max(0, width - sidebar);
    // If the side bar were 200 wide and the limit 1000, a width of 1600 would leave 1400; the
    // content would be 1000 wide and start at (1400 - 1000) / 2 = 200 in the layer, which is 400
    // in the stage. With a width of 150 the difference is -50, and the clamp makes the content 0
    // wide.
    const int contentWidth = std::clamp(width - sidebar, 0, macFrameMetrics::maxContentWidth);
    const int top = shellShown ? 0 : macFrameMetrics::topInsetWithoutShell;

    MacFrameGeometry g;
    if (shellShown) g.sidebar = QRect(0, 0, sidebar, height);
    g.layer = QRect(sidebar, 0, rest, height);
    // Relative to the layer.
    g.content = QRect((rest - contentWidth) / 2, top, contentWidth, std::max(0, height - top));
    g.dragStrip = QRect(sidebar, 0, rest, macFrameMetrics::dragStripHeight);
    return g;
}

MacFrame::MacFrame(QWidget* content, MacUpdateChecks checks, QWidget* parent) : QWidget(parent), content_(content)
{
    setObjectName(QStringLiteral("MacFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    stage_ = new FrameStage([this] { layOut(); });
    stage_->setObjectName(QStringLiteral("macFrameStage"));
    layer_ = new FrameLayer(stage_);
    layer_->setObjectName(QStringLiteral("macFrameLayer"));
    column_ = new QWidget(layer_);
    column_->setObjectName(QStringLiteral("macFrameContent"));
    auto* columnLayout = new QVBoxLayout(column_);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    if (content) columnLayout->addWidget(content);
    // The column is the view the content's width rules measure.
    Adaptive::setContentView(column_);

    dragStrip_ = new MacDragArea(nullptr, stage_);
    dragStrip_->setObjectName(QStringLiteral("macFrameDragStrip"));
    dragStrip_->setAttribute(Qt::WA_TransparentForMouseEvents);
    new DragStripRelay(dragStrip_, layer_);

    binder_ = new MacMenuBinder(stage_, std::move(checks));
    layout->addWidget(binder_);

    // The frame follows whether the main shell is shown.
    providers::watch(this, shellNavProvider,
                     [this](const std::optional<ShellNavState>& shell) { setShellShown(shell.has_value()); });
    // setShellShown() returns early when nothing changes, so the first geometry is applied here in
    // any case.
    layOut();
}

void MacFrame::setShellShown(bool shown)
{
    // The flag alone is not enough: if it already says shown but there is no side bar yet, the
    // work below still has to be done.
    if (shown == shellShown_ && (sidebar_ != nullptr) == shown) return;
    shellShown_ = shown;
    if (shown) {
        DesktopLayout::provide(column_);
        if (!sidebar_) {
            sidebar_ = new MacSidebar(stage_);
            sidebar_->show();
        }
    } else {
        DesktopLayout::remove(column_);
        delete sidebar_;
        // Cleared before layOut(), which uses the pointer whenever it is not null.
        sidebar_ = nullptr;
    }
    layOut();
}

void MacFrame::layOut()
{
    geometry_ = macFrameGeometry(stage_->size(), shellShown_);
    layer_->setGeometry(geometry_.layer);
    column_->setGeometry(geometry_.content);
    if (sidebar_) sidebar_->setGeometry(geometry_.sidebar);
    dragStrip_->setGeometry(geometry_.dragStrip);
    // A side bar created later is stacked above its older siblings; raising puts the strip back on
    // top.
    dragStrip_->raise();
}

DesktopFrame::DesktopFrame(QWidget* content, MacUpdateChecks checks, QWidget* parent)
    : QWidget(parent), frame_(new MacFrame(content, std::move(checks)))
{
    setObjectName(QStringLiteral("DesktopFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The frame was made without a parent; adding it to this layout makes this widget its owner.
    layout->addWidget(frame_);
}

}  // namespace vrex
