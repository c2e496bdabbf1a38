#pragma once

// The few icons of the walls pages that the kit does not have, drawn as vectors in one colour.
#include <QColor>
#include <QWidget>

#include <functional>

class QPainter;

namespace vrex {

struct AppTheme;

enum class WallsGlyph { pushPin, locationOn, map, add, homeWork, fileImport, closeCross };

void paintWallsGlyph(QPainter& painter, const QRectF& target, WallsGlyph glyph, const QColor& colour);

// A glyph of a fixed size in a colour taken from the theme (repainted when the theme changes),
// turned by an angle in radians.
class WallsGlyphView : public QWidget {
    Q_OBJECT
public:
    using ColourOf = std::function<QColor(const AppTheme&)>;
    WallsGlyphView(WallsGlyph glyph, int size, ColourOf colour, QWidget* parent = nullptr, double angle = 0);
    WallsGlyph glyph() const { return glyph_; }
    QColor colour() const;
    void setColourOf(ColourOf colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WallsGlyph glyph_;
    ColourOf colourOf_;
    double angle_;
};

}  // namespace vrex
