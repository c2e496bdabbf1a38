#pragma once

#include <QPointer>
#include <QWidget>

namespace vrex {

class RoutePhotosModel;

namespace routeHoldCountChipMetrics {
inline constexpr int height = 28;
inline constexpr int paddingH = 10;
inline constexpr double radius = 14;
inline constexpr double fillOpacity = 0.12;
inline constexpr double textSize = 13;
inline constexpr int textWeight = 700;
}  // namespace routeHoldCountChipMetrics

// The create form's app bar chip with the number of holds on all photos, a blank and "holds" (the
// same word for every count); hidden while the route has no hold. Follows the form's photos.
class RouteHoldCountChip : public QWidget {
    Q_OBJECT
public:
    explicit RouteHoldCountChip(RoutePhotosModel* model, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<RoutePhotosModel> model_;
    QString text_;
};

}  // namespace vrex
