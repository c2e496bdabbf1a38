/*
 * Draws the editor's drag handles and turns left-button drags on them into calls on the shared
 * editor state. Each change signal from the state, and each resize, fetches the handle list again
 * and cuts the widget's mask to the boxes around the handles, so painting, hit testing and the
 * mask share one list and one mapping. A press picks the handle, moves report the pointer for it,
 * and a release lets it go.
 */
#include "features/generator/presentation/editor/canvas/TemplateHandles.h"

#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/generator/presentation/editor/canvas/DragKnob.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

namespace vrex {

namespace {

QRectF templateHandleBox(QPointF centre)
{
    // With a box of 56, a centre at (100, 60) gives x from 72 to 128 and y from 32 to 88.
    const double half = handleDrags::kHitBox / 2;
    return {centre.x() - half, centre.y() - half, handleDrags::kHitBox, handleDrags::kHitBox};
}

}  // namespace

TemplateHandles::TemplateHandles(TemplateEditorState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("templateHandles"));
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&state_, &TemplateEditorState::stateChanged, this, &TemplateHandles::rebuild);
    connect(&state_, &TemplateEditorState::transformChanged, this, &TemplateHandles::rebuild);
    rebuild();
}

QPointF TemplateHandles::centreOf(const handleDrags::HandleSpec& handle) const
{
    return state_.mapping().toScreen(handle.photoPoint);
}

std::optional<handleDrags::HandleSpec> TemplateHandles::handleAt(QPointF point) const
{
    // Searched backwards because paintEvent draws in list order: where two boxes overlap, the
    // handle drawn last wins.
    for (qsizetype i = shown_.size() - 1; i >= 0; --i) {
        if (templateHandleBox(centreOf(shown_[i])).contains(point)) return shown_[i];
    }
    return std::nullopt;
}

void TemplateHandles::rebuild()
{
    shown_ = state_.handles();
    // Only the boxes take the pointer; the rest of the canvas stays reachable below.
    QRegion boxes;
    for (const handleDrags::HandleSpec& handle : shown_) boxes += templateHandleBox(centreOf(handle)).toAlignedRect();
    setVisible(!shown_.isEmpty());
    // With no handles the old mask stays, which does not matter as the widget has just been
    // hidden.
    if (!boxes.isEmpty()) setMask(boxes);
    update();
}

void TemplateHandles::resizeEvent(QResizeEvent*) { rebuild(); }

void TemplateHandles::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const handleDrags::HandleSpec& handle : shown_) DragKnob::of(handle).paint(painter, centreOf(handle));
}

void TemplateHandles::mousePressEvent(QMouseEvent* event)
{
    // The handle is kept as a copy, so a rebuild during the drag may replace shown_. A press of
    // another button ends a drag in progress.
    dragging_ = event->button() == Qt::LeftButton ? handleAt(event->position()) : std::nullopt;
    if (!dragging_) {
        event->ignore();
        return;
    }
    state_.startHandleDrag(*dragging_, event->position());
}

void TemplateHandles::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) return;
    state_.dragHandle(*dragging_, event->position());
}

void TemplateHandles::mouseReleaseEvent(QMouseEvent*) { dragging_.reset(); }

}  // namespace vrex
