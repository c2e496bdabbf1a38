#pragma once

// The outdoor look: the outdoor green, the five-colour tint scale from green to brown that gives each
// outdoor area its colour, and the localised rock labels.
#include <QColor>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace vrex {

namespace OutdoorColors {
inline constexpr QRgb green = 0xFF2F8A5B;
// The outdoor green at 0.22 (dark) or 0.11 (light): the background of outdoor tags and badges.
QColor soft(const QWidget* context);
QColor soft(bool dark);
// The theme's surface mixed towards the tint: 0.16 (dark) or 0.09 (light).
QColor cardFor(const QWidget* context, const QColor& tint);
QColor cardFor(const QColor& surface, bool dark, const QColor& tint);
}  // namespace OutdoorColors

// The colour of a stored tint (0..1; none is 0).
QColor outdoorTint(std::optional<double> tint);
// The tint of a new area: the middle of the widest gap between the existing tints.
double freshOutdoorTint(const std::vector<double>& tints);
// The rock's label in the widget's language when it is a known rock name, else the text unchanged.
QString rockLabel(const QWidget* context, const QString& rock);

}  // namespace vrex
