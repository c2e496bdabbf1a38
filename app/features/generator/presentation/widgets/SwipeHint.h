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
}  // namespace swipeHintMetrics

// The hint under the first route that more lie sideways: a dark translucent pill with a swipe-left
// figure and "Swipe sideways – next route" in white, at most two lines. Takes no pointer input.
class SwipeHint : public QWidget {
    Q_OBJECT
public:
    explicit SwipeHint(QWidget* parent = nullptr);

    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledText* text_;
};

}  // namespace vrex
