#pragma once

#include "core/widgets/KeyTapDetector.h"

#include <QString>

class QHBoxLayout;

namespace vrex {

namespace routeTagLinkMetrics {
inline constexpr int paddingH = 10;
inline constexpr int paddingV = 4;
inline constexpr double radius = 10;
inline constexpr double textSize = 12;
inline constexpr double pressInk = 0.12;
inline constexpr double hoverInk = 0.06;
}  // namespace routeTagLinkMetrics

// One tag of a route on its page, in the reader's language (the generator's tag as its sparkle), as
// a small outlined chip; a click, Enter or Space opens the wall's routes with that tag
// (/walls/<wallId>?tag=<tag>).
class RouteTagLink : public KeyTapDetector {
    Q_OBJECT
public:
    RouteTagLink(QString wallId, QString tag, QWidget* parent = nullptr);

    const QString& tag() const { return tag_; }
    // Where a tap goes.
    QString location() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void relabel();

    QString wallId_;
    QString tag_;
    QHBoxLayout* row_;
    QWidget* label_ = nullptr;
};

}  // namespace vrex
