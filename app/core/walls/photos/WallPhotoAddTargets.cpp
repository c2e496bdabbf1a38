/*
 * Draws the clickable surfaces for adding photos, as a wide panel or a small tile, and breaks
 * their label into lines. The base class gets the tap callback and supplies the hover and press
 * state used in painting. The localization watcher fills label_, labelLines() fits it to the
 * current width, and paintEvent() centres icon and lines as one block. The lines are worked out
 * anew at each call, so a new width or language needs only a repaint.
 */
#include "core/walls/photos/WallPhotoAddTargets.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vrex {

namespace {

// labelLines() measures and paintEvent() draws with this one style; with different fonts, lines
// that measured as fitting could overrun.
TextStyle wallPhotoAddTextStyle(WallPhotoAddTarget::Kind kind)
{
    namespace m = wallPhotoAddMetrics;
    const bool panel = kind == WallPhotoAddTarget::Kind::panel;
    return TextStyle{.size = panel ? m::panelTextSize : m::tileTextSize, .weight = m::textWeight, .lineHeight = 1.25};
}

}  // namespace

QStringList wallPhotoWrappedLines(const QString& text, const QFontMetricsF& metrics, double width, int maxLines)
{
    QStringList lines;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString current;
    int i = 0;
    for (; i < words.size(); ++i) {
        const QString candidate = current.isEmpty() ? words[i] : current + QLatin1Char(' ') + words[i];
        // A line's first word is taken unmeasured. Otherwise a word wider than the line would
        // first push out an empty line; this way it gets its own line and is elided.
        if (current.isEmpty() || metrics.horizontalAdvance(candidate) <= width) {
            current = candidate;
            continue;
        }
        // Stops with i at the first word not yet placed. If one word fits per line and maxLines is
        // 2, "Add photo here" stores "Add", stops with "photo" in current, and the tail makes the
        // last line "photo here", which is then elided.
        if (lines.size() + 1 == maxLines) break;
        lines.append(metrics.elidedText(current, Qt::ElideRight, width));
        current = words[i];
    }
    // Only a text without words leaves current empty; it still yields one empty line, so the
    // result has at least one entry.
    if (!current.isEmpty() || lines.isEmpty()) {
        // What did not fit goes into the last line, which is cut with "…".
        QString last = current;
        for (int rest = i; rest < words.size(); ++rest) last += QLatin1Char(' ') + words[rest];
        lines.append(metrics.elidedText(last, Qt::ElideRight, width));
    }
    return lines;
}

WallPhotoAddTarget::WallPhotoAddTarget(Kind kind, std::function<void()> onAdd, QWidget* parent)
    : KeyTapDetector(parent), kind_(kind)
{
    namespace m = wallPhotoAddMetrics;
    setOnTap(std::move(onAdd));
    setRingRadius(m::radius);
    setCursor(Qt::PointingHandCursor);
    if (kind_ == Kind::panel) {
        setObjectName(QStringLiteral("wallPhotosAddPanel"));
        setFixedHeight(m::panelHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setObjectName(QStringLiteral("wallPhotosAddTile"));
        setFixedSize(m::tileWidth, m::tileHeight);
    }
    watchTheme(this, [this](const AppTheme&) { update(); });
    // The accessible name is set from the same string as the drawn label, so the two stay equal
    // after a language change.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        label_ = kind_ == Kind::panel ? l.wallPhotosAdd() : l.addPhoto();
        setAccessibleName(label_);
        update();
    });
}

QSize WallPhotoAddTarget::sizeHint() const
{
    namespace m = wallPhotoAddMetrics;
    if (kind_ == Kind::tile) return {m::tileWidth, m::tileHeight};
    return {m::tileWidth * 2, m::panelHeight};
}

QSize WallPhotoAddTarget::minimumSizeHint() const
{
    // The tile cannot shrink, but the panel lets a layout squeeze its width to nothing, since its
    // label is elided to fit.
    return kind_ == Kind::tile ? sizeHint() : QSize(0, wallPhotoAddMetrics::panelHeight);
}

QStringList WallPhotoAddTarget::labelLines() const
{
    namespace m = wallPhotoAddMetrics;
    const QFontMetricsF metrics(wallPhotoAddTextStyle(kind_).font());
    if (kind_ == Kind::panel) return {metrics.elidedText(label_, Qt::ElideRight, width() - 2 * m::tilePaddingH)};
    return wallPhotoWrappedLines(label_, metrics, width() - 2 * m::tilePaddingH, m::tileMaxLines);
}

void WallPhotoAddTarget::paintEvent(QPaintEvent*)
{
    namespace m = wallPhotoAddMetrics;
    const auto theme = themeOf(this);
    const QColor accent = theme->colors.accent;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double fill = isPressed() ? m::pressedFillOpacity : isHovered() ? m::hoverFillOpacity : m::fillOpacity;
    QPen border(withOpacity(accent, m::borderOpacity), m::borderWidth, Qt::CustomDashLine);
    // Qt counts dash lengths in pen widths, so 4 at a width of 1.5 draws dashes and gaps of 6
    // pixels.
    border.setDashPattern({m::dashLength, m::dashLength});
    painter.setPen(border);
    painter.setBrush(withOpacity(accent, fill));
    // A stroke is centred on its path; without the inset of 0.75 its outer half would be cut off
    // at the widget's edge.
    const double half = m::borderWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m::radius, m::radius);

    const bool panel = kind_ == Kind::panel;
    const int iconSize = panel ? m::panelIconSize : m::tileIconSize;
    const TextStyle style = wallPhotoAddTextStyle(kind_);
    const QStringList lines = labelLines();
    const double lineHeight = style.lineSpacing();
    const double contentHeight = iconSize + m::iconGap + lineHeight * lines.size();
    // A tile with two lines of 16 pixels has content 28 + 10 + 32 = 70 high, so the icon starts at
    // (156 - 70) / 2 = 43.
    double y = (height() - contentHeight) / 2;
    paintGlyph(painter, QRectF((width() - iconSize) / 2.0, y, iconSize, iconSize), Glyph::addPhotoAlternate, accent);
    y += iconSize + m::iconGap;
    painter.setFont(style.font());
    painter.setPen(accent);
    for (const QString& line : lines) {
        painter.drawText(QRectF(m::tilePaddingH, y, width() - 2 * m::tilePaddingH, lineHeight), Qt::AlignCenter, line);
        y += lineHeight;
    }
}

}  // namespace vrex
