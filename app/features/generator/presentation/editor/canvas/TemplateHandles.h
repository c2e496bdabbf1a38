#pragma once

// The drag handles of the sections, reach and zones steps, over the whole canvas: each a 56 × 56
// box around its knob that takes the drags; everywhere else the pointer reaches the canvas below.
#include "features/generator/presentation/editor/canvas/HandleDrags.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace vrex {

class TemplateEditorState;

class TemplateHandles : public QWidget {
    Q_OBJECT
public:
    explicit TemplateHandles(TemplateEditorState& state, QWidget* parent = nullptr);

    // The handles shown, in drawing order.
    const QList<handleDrags::HandleSpec>& shown() const { return shown_; }
    // The canvas point of a handle's centre.
    QPointF centreOf(const handleDrags::HandleSpec& handle) const;
    // The top-most handle whose box holds the point.
    std::optional<handleDrags::HandleSpec> handleAt(QPointF point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    TemplateEditorState& state_;
    QList<handleDrags::HandleSpec> shown_;
    std::optional<handleDrags::HandleSpec> dragging_;
};

}  // namespace vrex
