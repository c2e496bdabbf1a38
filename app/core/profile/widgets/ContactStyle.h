#pragma once

// How each kind of contact looks on its tile: the gradient of its square, its icon and the
// service's name.
#include "core/profile/ProfileContact.h"
#include "core/widgets/Icons.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <vector>

class QPainter;
class QRectF;

namespace vrex {

namespace l10n {
class AppLocalizations;
}

struct ContactStyle {
    // The gradient's colours, evenly spaced, from `from` to `to` (in a unit square, y down).
    std::vector<QColor> colours;
    QPointF from{0, 0};
    QPointF to{1, 1};
    Glyph icon = Glyph::language;

    bool operator==(const ContactStyle&) const = default;
};

// The look of a kind; the colour slot only matters for climbing-site links (0, 1, then one colour
// for the rest).
ContactStyle contactStyle(ContactKind kind, int slot = 0);

// The service's name ("Instagram", "Telegram", "Facebook", "WhatsApp", "Web"); empty for the phone,
// other and climbing-site kinds.
QString contactBrandName(const l10n::AppLocalizations& l, ContactKind kind);

// The caption over a tile's text: the kind's name, or the brand's.
QString contactCaption(const l10n::AppLocalizations& l, ContactKind kind);

// Fills the rounded square with the style's gradient.
void paintContactGradient(QPainter& painter, const QRectF& square, double radius, const ContactStyle& style);

}  // namespace vrex
