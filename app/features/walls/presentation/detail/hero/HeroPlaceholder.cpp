#include "features/walls/presentation/detail/hero/HeroPlaceholder.h"

#include "core/data/WallSpace.h"
#include "core/theme/AppColors.h"
#include "core/walls/OutdoorColors.h"
#include "core/widgets/Icons.h"

#include <QPainter>

namespace vrex {

HeroPlaceholder::HeroPlaceholder(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("wallHeroPlaceholder"));
}

void HeroPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), withOpacity(colour_, fillOpacity));
    // Dividing by 2.0 keeps half pixels: a width of 201 puts the icon at x = 68.5.
    const QRectF icon((width() - iconSize) / 2.0, (height() - iconSize) / 2.0, iconSize, iconSize);
    paintGlyph(painter, icon, Glyph::terrain, colour_);
}

QColor heroPlaceholderColour(const QString& wallId, std::optional<double> tint)
{
    return isOutdoorId(wallId) ? outdoorTint(tint) : brand::blue;
}

}  // namespace vrex
