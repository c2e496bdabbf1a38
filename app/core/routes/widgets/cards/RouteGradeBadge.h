#pragma once

// A grade as the route lists show it: the text in bold in a colour, on a pale fill of that colour
// with rounded corners.
#include "core/theme/AppTheme.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace vrex {

namespace routeGradeBadgeMetrics {
inline constexpr double textSize = 13;
inline constexpr int textWeight = 800;
inline constexpr int paddingH = 8;
inline constexpr int height = 24;
inline constexpr int minWidth = 34;
inline constexpr double radius = 8;
inline constexpr double fillOpacity = 0.12;
}  // namespace routeGradeBadgeMetrics

class RouteGradeBadge : public QWidget {
    Q_OBJECT
public:
    using ColourOf = std::function<QColor(const AppTheme&)>;

    RouteGradeBadge(QString text, ColourOf colour, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setColourOf(ColourOf colour);
    QColor colour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;

    QString text_;
    ColourOf colourOf_;
};

}  // namespace vrex
