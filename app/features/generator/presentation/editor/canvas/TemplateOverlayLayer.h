#pragma once

// The template overlay over the whole canvas, above the photo: repainted on every change of the
// state and of the canvas transform, never taking the pointer.
#include <QWidget>

namespace vrex {

class TemplateEditorState;

class TemplateOverlayLayer : public QWidget {
    Q_OBJECT
public:
    explicit TemplateOverlayLayer(TemplateEditorState& state, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TemplateEditorState& state_;
};

}  // namespace vrex
