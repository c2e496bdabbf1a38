#pragma once

// The share picture's texts laid out and drawn with the platform's fonts: one layout serves the
// measuring (RoutePostLayout's measurer) and the painting, so what was measured is what is drawn.
// Free of widgets and of the UI thread: the picture is also painted on a worker.
#include "features/routes/domain/share/RoutePostLayout.h"

#include <QFont>
#include <QString>

#include <vector>

class QPainter;

namespace vrex {

// One line as it is drawn, relative to the text's top left.
struct RoutePostTextLine {
    QString text;       // ends in "…" when the text went on past the last line
    double x = 0;       // after alignment within the text's width
    double baseline = 0;
    double width = 0;
};

struct RoutePostLaidText {
    QFont font;
    std::vector<RoutePostTextLine> lines;
    RoutePostTextSize size;
};

// The font of a style: the platform's default family, unhinted so that the picture is the same
// at every scale.
QFont routePostFont(const RoutePostTextStyle& style);

// Breaks the text into lines (at word boundaries, within a word only when it must), the explicit
// line breaks kept; lines beyond maxLines are left out and the last one shown ends in "…". Line
// boxes are the line height times the size (the font's own height without one), the baseline
// placed in the box as the font's ascent and descent share it.
RoutePostLaidText layOutRoutePostText(const RoutePostTextRequest& request);

class RoutePostFontMeasurer final : public RoutePostTextMeasurer {
public:
    RoutePostTextSize measure(const RoutePostTextRequest& request) const override;
};

// Draws the text at its place, in its style's colour.
void paintRoutePostText(QPainter& painter, const RoutePostPlacedText& text);

}  // namespace vrex
