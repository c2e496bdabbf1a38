#pragma once

// The map's location-pin shape as a small icon in a theme colour (place rows, location buttons).
#include "core/theme/AppTheme.h"

#include <QIcon>
#include <QWidget>

#include <functional>

namespace vrex {

// The pin shape as an icon for buttons (tinted by whoever paints it).
QIcon locationPinGlyph();

class LocationPinIcon : public QWidget {
public:
    using ColourOf = std::function<QColor(const AppTheme&)>;
    LocationPinIcon(int size, ColourOf colour, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColourOf colourOf_;
};

}  // namespace vrex
