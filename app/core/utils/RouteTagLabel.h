#pragma once

#include "core/utils/RouteTagUtils.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>

#include <optional>

namespace vrex {

// The text style a tag is shown in; a style without a font size uses the widget's font.
struct TagTextStyle {
    std::optional<qreal> fontSize;
    QColor color = Qt::black;
};

// The font a tag's text is shown in: the base font at the style's size (the base's without one).
QFont routeTagFont(QFont base, const TagTextStyle& style);
// The generator tag's sparkle at the size (iconSizeFor), in the colour, for the screen's pixel ratio.
QPixmap routeTagSparkle(qreal size, const QColor& color, qreal ratio);

// A route tag shown in the user's language; the generator tag as a sparkle icon in the style's
// colour, announced to screen readers by its label.
class RouteTagLabel : public QLabel {
    Q_OBJECT
public:
    RouteTagLabel(const QString& tag, const TagTextStyle& style, const RouteTagStrings& strings,
                  QWidget* parent = nullptr);

    // The sparkle's size: the style's font size plus 3 (12 plus 3 without a size).
    static qreal iconSizeFor(const TagTextStyle& style);

    bool showsIcon() const { return showsIcon_; }

private:
    bool showsIcon_ = false;
};

}  // namespace vrex
