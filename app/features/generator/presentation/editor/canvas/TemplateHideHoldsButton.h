#pragma once

// The round button over the photo of the hold steps that hides and shows the holds (Space held
// does the same for as long as it is held).
#include <QAbstractButton>

namespace vrex {

class TemplateEditorState;

class TemplateHideHoldsButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSize = 40;
    static constexpr int kInset = 10;
    static constexpr int kIconSize = 20;
    static constexpr double kFillOpacity = 0.45;

    explicit TemplateHideHoldsButton(TemplateEditorState& state, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    TemplateEditorState& state_;
};

}  // namespace vrex
