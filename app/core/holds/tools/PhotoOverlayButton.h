#pragma once

#include <QIcon>
#include <QWidget>

namespace vrex {

namespace photoOverlayButtonMetrics {
inline constexpr int side = 36;
inline constexpr double radius = 12;
inline constexpr int icon = 19;
inline constexpr double darkFill = 0.90;
inline constexpr double lightFill = 0.80;
inline constexpr double borderOpacity = 0.90;
inline constexpr double borderWidth = 1;
}  // namespace photoOverlayButtonMetrics

// The plate of a button drawn over a photo: 36 x 36, corner radius 12, the surface colour at 90 %
// (dark) or 80 % (light), a thin border and the icon in 19 px textPrimary. It takes no input: hosts
// wrap it in a tap target.
class PhotoOverlayButton : public QWidget {
    Q_OBJECT
public:
    explicit PhotoOverlayButton(QIcon icon, QWidget* parent = nullptr);

    void setIcon(QIcon icon);
    // The whole plate's opacity (a busy button is drawn at half).
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon_;
    double opacity_ = 1;
};

}  // namespace vrex
