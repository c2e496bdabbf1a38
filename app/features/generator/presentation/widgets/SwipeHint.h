#pragma once

#include <QWidget>

namespace vrex {

class StyledText;

namespace swipeHintMetrics {
inline constexpr double veilOpacity = 0.6;
inline constexpr int paddingH = 14;
inline constexpr int paddingV = 8;
inline constexpr int gap = 8;
inline constexpr int iconSize = 18;
inline constexpr int maxWidth = 300;
inline constexpr int maxLines = 2;
// Its place in the page area: centred, this far above the foot and at least this far from the sides.
inline constexpr int bottom = 20;
inline constexpr int side = 24;
}  // namespace swipeHintMetrics

// The hint under the first route that more lie sideways: a dark translucent pill with a swipe-left
// figure and "Swipe sideways – next route" in white, at most two lines. Takes no pointer input.
// It places itself near the foot of its parent, anew when the parent's size or its own text changes
// (another language needs another width or a second line).
class SwipeHint : public QWidget {
    Q_OBJECT
public:
    explicit SwipeHint(QWidget* parent = nullptr);

    QString text() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    StyledText* text_;
};

}  // namespace vrex
