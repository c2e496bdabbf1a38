/*
 * A segmented control that switches the walls between indoor and outdoor, with the choice held in
 * wallsSideProvider. A tap runs choose, which writes the provider; the watch on that provider then
 * calls showSide, which moves the selection. A change made elsewhere takes the same last step, so
 * the pill follows the provider. The style functions supply sizes and colours and paint the frame
 * with its shadows beneath the segments.
 */
#include "features/walls/presentation/WallsSidePill.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/LookColours.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "platform/scopes/Haptics.h"
#include "platform/providers/WidgetRef.h"

#include <QPainter>
#include <QPainterPath>

namespace vrex {

namespace {

// Soft shadow: layers of a rounded shape, each wider and fainter.
void paintWallsSideShadow(QPainter& painter, const QRectF& shape, double radius, QColor colour, double spread,
                          double offsetY)
{
    constexpr int wallsSideShadowLayers = 6;
    // Read before the loop because setAlphaF overwrites the colour's alpha; dividing the current
    // value again would shrink it at each pass.
    const double alpha = colour.alphaF();
    painter.setPen(Qt::NoPen);
    for (int i = wallsSideShadowLayers; i >= 1; --i) {
        // With a spread of 10 the layers grow by 10, 8.3, 6.7, 5, 3.3 and 1.7 pixels. Each has the
        // same sixth of the alpha, and the shadow fades outwards because fewer layers overlap
        // there.
        const double grow = spread * i / wallsSideShadowLayers;
        colour.setAlphaF(static_cast<float>(alpha / wallsSideShadowLayers));
        painter.setBrush(colour);
        painter.drawRoundedRect(shape.adjusted(-grow, -grow + offsetY, grow, grow + offsetY), radius + grow,
                                radius + grow);
    }
}

// The pill behind the segments: shadows outside it, its translucent fill and hairline border, and
// the blue shadow of the selected fill under the segment that paints the fill.
void paintWallsSidePill(QPainter& painter, const SegmentedControl& pillWidget)
{
    namespace m = wallsSidePillMetrics;
    const bool dark = isDarkAt(&pillWidget);
    const QRectF whole(pillWidget.rect());
    // The widget is larger than the visible pill by shadowMargin on each side, which leaves room
    // for shadows that would otherwise be cut off at its edge.
    const QRectF pill = whole.adjusted(m::shadowMargin, m::shadowMargin, -m::shadowMargin, -m::shadowMargin);
    {
        // Shadows fall outside the pill only: its fill is translucent and must not darken.
        QPainterPath outside;
        outside.addRect(whole);
        QPainterPath shape;
        shape.addRoundedRect(pill, m::pillRadius, m::pillRadius);
        painter.save();
        painter.setClipPath(outside.subtracted(shape));
        paintWallsSideShadow(painter, pill, m::pillRadius, withAlpha(shadowInk, dark ? 90 : 40), 10, 4);
        paintWallsSideShadow(painter, pill, m::pillRadius, withAlpha(shadowInk, dark ? 50 : 20), 3, 1);
        painter.restore();
    }
    const QColor fill = withOpacity(wallsSidePillFill.of(dark), dark ? m::darkFillOpacity : m::lightFillOpacity);
    const QColor border = withOpacity(brand::white,
                                      dark ? m::darkBorderOpacity : m::lightBorderOpacity);
    painter.setBrush(fill);
    painter.setPen(QPen(border, m::borderWidth));
    // A pen is centred on its path, so moving the path in by half the width keeps the whole border
    // inside the pill.
    const double half = m::borderWidth / 2;
    painter.drawRoundedRect(pill.adjusted(half, half, -half, -half), m::pillRadius, m::pillRadius);
    for (int i = 0; i < pillWidget.count(); ++i) {
        const Segment* segment = pillWidget.segment(i);
        // A segment that is partly selected gets a shadow in proportion: at a selection of 0.5 the
        // alpha is 0.35 * 0.5 = 0.175. Unselected segments get none.
        if (segment->selection() <= 0) continue;
        QColor blue = QColor(brand::blue);
        blue.setAlphaF(static_cast<float>(0.35 * segment->selection()));
        paintWallsSideShadow(painter, QRectF(segment->geometry()), m::segmentRadius, blue, 4, 2);
    }
}

SegmentedControlStyle wallsSidePillStyle()
{
    namespace m = wallsSidePillMetrics;
    SegmentedControlStyle style;
    // These margins must equal the inset that paintWallsSidePill takes off the widget's rectangle,
    // or the segments would no longer sit centred in the painted pill.
    style.margins = QMargins(m::shadowMargin, m::shadowMargin, m::shadowMargin, m::shadowMargin);
    style.framePadding = m::padding;
    style.gap = m::segmentGap;
    style.height = m::segmentHeight;
    style.paddingX = m::segmentPaddingX;
    style.radius = m::segmentRadius;
    style.iconSize = m::iconSize;
    style.iconGap = m::iconGap;
    style.label = [](const AppTheme&) { return TextStyle{.size = m::labelSize}; };
    style.weight = m::labelWeight;
    // The same weight in both states keeps a label's width from changing with the selection, which
    // matters because the pill's size is fixed.
    style.selectedWeight = m::labelWeight;
    style.colours = [](const AppTheme& t, double selection, bool hovered) {
        SegmentColours colours;
        // Selection wins over hover. The blue fades in with the selection as its alpha while the
        // content moves from the secondary text colour to white.
        if (selection > 0) {
            colours.fill = QColor(brand::blue);
            colours.fill.setAlphaF(static_cast<float>(selection));
        } else if (hovered) {
            colours.fill = withOpacity(t.colors.textSecondary, 0.08);
        }
        colours.content = lerpColor(t.colors.textSecondary, brand::white, selection);
        return colours;
    };
    style.paintFrame = paintWallsSidePill;
    style.changeDuration = m::fillDuration;
    style.easeOut = true;
    return style;
}

std::vector<SegmentedItem> wallsSideItems()
{
    std::vector<SegmentedItem> items;
    // The order here sets the segment indexes, which are cast to and from WallsSide and used for
    // the labels, so it must match the enum's values.
    for (WallsSide side : {WallsSide::indoor, WallsSide::outdoor}) {
        items.push_back({.glyph = side == WallsSide::outdoor ? Glyph::landscape : Glyph::homeWork,
                         .objectName = QStringLiteral("wallsSideSegment_") + wallsSideName(side)});
    }
    return items;
}

}  // namespace

WallsSidePill::WallsSidePill(QWidget* parent) : SegmentedControl(wallsSideItems(), wallsSidePillStyle(), parent)
{
    setObjectName(QStringLiteral("wallsSidePill"));
    setOnChoose([this](int index) { choose(static_cast<WallsSide>(index)); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        setLabel(0, l.wallsSpraywallSection());
        setLabel(1, l.scopeOutdoor());
        // The new labels can be wider or narrower. Dropping the cached layout first lets sizeHint
        // measure them before the size is fixed again.
        layout()->invalidate();
        setFixedSize(sizeHint());
    });
    providers::watch(this, wallsSideProvider, [this](WallsSide side) { showSide(side); });
}

void WallsSidePill::choose(WallsSide side)
{
    // A tap on the side already shown gives no haptic click and writes nothing.
    if (shown_ == side) return;
    scopes::Haptics::selectionClick();
    // The selection is not touched here; it moves when the provider reports the new side to
    // showSide.
    providers::read(this, wallsSideProvider.notifier())->set(side);
}

void WallsSidePill::showSide(WallsSide side)
{
    shown_ = side;
    setSelected(static_cast<int>(side));
}

}  // namespace vrex
