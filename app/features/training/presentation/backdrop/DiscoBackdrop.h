#pragma once

#include "features/training/presentation/backdrop/BeatEffect.h"
#include "features/training/presentation/backdrop/DiscoGridPainter.h"

#include <QColor>
#include <QWidget>

#include <chrono>
#include <cstdint>

namespace vrex {

// What the timer gives the backdrop for its phase.
struct DiscoBackdropInputs {
    bool active = true;
    QColor colour;
    std::chrono::milliseconds beat{1000};
    double intensity = 0.5;  // used clamped to 0..1
};

class DiscoGridLayer;

// The animated light grid behind the whole timer page, with the page's content above it. The grid
// is its own widget under the content that takes no mouse input and repaints alone on each beat
// frame; the content is never rebuilt for it. Off (only the content) while inactive or under
// reduced motion; its own time runs on from its creation, also while off.
class DiscoBackdrop : public QWidget {
public:
    explicit DiscoBackdrop(QWidget* parent = nullptr);
    ~DiscoBackdrop() override;

    // The page content, filling the backdrop; the backdrop takes ownership.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    void setInputs(const DiscoBackdropInputs& inputs);
    const DiscoBackdropInputs& inputs() const { return inputs_; }

    // The effect runs (active, motion not reduced).
    bool isOn() const { return effect_.on(); }
    bool isAnimating() const { return effect_.running(); }
    // The frame the grid draws now.
    DiscoGridFrame frame() const;
    // The grid layer (tests, benchmarks).
    QWidget* gridLayer() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void effectChanged();

    DiscoBackdropInputs inputs_;
    QWidget* content_ = nullptr;
    DiscoGridLayer* grid_ = nullptr;
    std::int64_t startMs_ = 0;
    BeatEffect effect_;
};

}  // namespace vrex
