/*
 * Gives each contact kind its tile colours, icon and texts, and paints the tile's background.
 * contactStyle describes the gradient in unit-square coordinates, which paintContactGradient
 * stretches over the real rectangle. contactCaption words some kinds itself and leaves the others
 * to contactBrandName.
 */
#include "core/profile/widgets/ContactStyle.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/AppColors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

ContactStyle contactStyle(ContactKind kind, int slot)
{
    // Top left to bottom right unless the kind says otherwise.
    switch (kind) {
    case ContactKind::instagram:
        // Since y grows downwards, this runs from the bottom left to the top right.
        return {{argb(0xFFF58529), argb(0xFFDD2A7B), argb(0xFF8134AF)}, {0, 1}, {1, 0}, Glyph::camera};
    case ContactKind::telegram:
        // Both ends lie at half height, so the colour changes from left to right only.
        return {{argb(0xFF37AEE2), argb(0xFF1E96C8)}, {0, 0.5}, {1, 0.5}, Glyph::send};
    case ContactKind::facebook:
        return {{argb(0xFF1877F2), argb(0xFF0B5FCC)}, {0, 0}, {1, 1}, Glyph::facebookLogo};
    case ContactKind::phone:
        return {{argb(0xFF34C759), argb(0xFF10B981)}, {0, 0}, {1, 1}, Glyph::call};
    case ContactKind::whatsapp:
        return {{argb(0xFF25D366), argb(0xFF128C7E)}, {0, 0}, {1, 1}, Glyph::chatBubbleFilled};
    case ContactKind::website:
        return {{brand::blue}, {0, 0}, {1, 1}, Glyph::language};
    case ContactKind::other:
        return {{argb(0xFF8E8E93), argb(0xFF636366)}, {0, 0}, {1, 1}, Glyph::alternateEmail};
    case ContactKind::climbSite:
        if (slot == 0) return {{argb(0xFFF59E0B), argb(0xFFEA580C)}, {0, 0}, {1, 1}, Glyph::terrain};
        if (slot == 1) return {{argb(0xFF3B82F6), argb(0xFF1D4ED8)}, {0, 0}, {1, 1}, Glyph::terrain};
        // Slots other than 0 and 1, negative ones included, end here.
        return {{argb(0xFF22C55E), argb(0xFF15803D)}, {0, 0}, {1, 1}, Glyph::terrain};
    }
    return {{brand::blue}, {0, 0}, {1, 1}, Glyph::language};
}

QString contactBrandName(const l10n::AppLocalizations& l, ContactKind kind)
{
    switch (kind) {
    case ContactKind::instagram: return l.profileInstagram();
    case ContactKind::telegram: return l.profileTelegram();
    case ContactKind::facebook: return l.profileFacebook();
    case ContactKind::whatsapp: return l.profileWhatsApp();
    case ContactKind::website: return l.profileWeb();
    case ContactKind::phone:
    case ContactKind::other:
    case ContactKind::climbSite: return QString();
    }
    return QString();
}

QString contactCaption(const l10n::AppLocalizations& l, ContactKind kind)
{
    switch (kind) {
    case ContactKind::climbSite: return l.profileClimbSiteTile();
    case ContactKind::phone: return l.phoneNumber();
    case ContactKind::website: return l.profileWebsite();
    case ContactKind::other: return l.profileOtherLabel();
    // A kind that has neither a case above nor a brand name would get an empty caption.
    default: return contactBrandName(l, kind);
    }
}

void paintContactGradient(QPainter& painter, const QRectF& square, double radius, const ContactStyle& style)
{
    QPainterPath path;
    path.addRoundedRect(square, radius, radius);
    // A single colour is filled flat; as a gradient its stop position would be 0 divided by 0.
    if (style.colours.size() == 1) {
        painter.fillPath(path, style.colours.front());
        return;
    }
    // For a square at (10, 20) with sides of 40, the unit point (1, 0.5) becomes (50, 40).
    const auto at = [&square](QPointF unit) {
        return QPointF(square.left() + unit.x() * square.width(), square.top() + unit.y() * square.height());
    };
    QLinearGradient gradient(at(style.from), at(style.to));
    const double last = static_cast<double>(style.colours.size() - 1);
    // Three colours get the stops 0, 0.5 and 1; two get 0 and 1.
    for (std::size_t i = 0; i < style.colours.size(); ++i) gradient.setColorAt(static_cast<double>(i) / last, style.colours[i]);
    painter.fillPath(path, gradient);
}

}  // namespace vrex
