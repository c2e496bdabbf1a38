#pragma once

// The surface of the editor's bottom panels: the theme's surface colour, rounded at the top, with a
// soft shadow over what lies above it. The content is laid inside, clear of the shadow.
#include <QWidget>

namespace vrex {

namespace templatePanelMetrics {
inline constexpr double radius = 20;
inline constexpr int shadowRoom = 10;
inline constexpr double shadowBlur = 12;
inline constexpr double shadowOpacityLight = 0.10;
inline constexpr double shadowOpacityDark = 0.40;
}  // namespace templatePanelMetrics

class TemplatePanelSurface : public QWidget {
    Q_OBJECT
public:
    explicit TemplatePanelSurface(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vrex
