#pragma once

#include "core/theme/SharedColors.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace vrex {

namespace cropVeilLook {
inline constexpr double veilOpacity = 0.62;
inline constexpr double gridOpacity = 0.28;
inline constexpr double gridWidth = 1;
inline constexpr double frameWidth = 2;
inline constexpr QColor blockedAmber = onPhoto::warning;
}  // namespace cropVeilLook

// What lies outside the crop darkened, the thirds grid inside it and its frame (amber while a
// drag is blocked), painted over the whole crop stage.
class CropVeilPainter {
public:
    CropVeilPainter(QRectF photoBox, QRectF cropBox, bool blocked);

    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const CropVeilPainter& old) const;

private:
    QRectF photoBox_;
    QRectF cropBox_;
    bool blocked_;
};

}  // namespace vrex
