#include "features/walls/presentation/WallsSidePill.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "platform/motion/Curves.h"
#include "platform/scopes/Haptics.h"
#include "platform/scopes/ReducedMotion.h"
#include "platform/providers/WidgetRef.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

TextStyle wallsSideLabelStyle()
{
    TextStyle style;
    style.size = wallsSidePillMetrics::labelSize;
    style.weight = wallsSidePillMetrics::labelWeight;
    return style;
}

// A segment is one button with its label and selected state.
class WallsSideSegmentAccessible final : public QAccessibleWidget {
public:
    explicit WallsSideSegmentAccessible(WallsSideSegment* segment) : QAccessibleWidget(segment, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return segment()->label();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.checkable = true;
        s.checked = segment()->isSelected();
        s.selectable = true;
        s.selected = segment()->isSelected();
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    WallsSideSegment* segment() const { return static_cast<WallsSideSegment*>(widget()); }
};

QAccessibleInterface* wallsSideSegmentAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("vrex::WallsSideSegment")) {
        if (auto* segment = qobject_cast<WallsSideSegment*>(object)) return new WallsSideSegmentAccessible(segment);
    }
    return nullptr;
}

// Soft shadow: layers of a rounded shape, each wider and fainter.
void paintWallsSideShadow(QPainter& painter, const QRectF& shape, double radius, QColor colour, double spread,
                          double offsetY)
{
    constexpr int wallsSideShadowLayers = 6;
    const double alpha = colour.alphaF();
    painter.setPen(Qt::NoPen);
    for (int i = wallsSideShadowLayers; i >= 1; --i) {
        const double grow = spread * i / wallsSideShadowLayers;
        colour.setAlphaF(static_cast<float>(alpha / wallsSideShadowLayers));
        painter.setBrush(colour);
        painter.drawRoundedRect(shape.adjusted(-grow, -grow + offsetY, grow, grow + offsetY), radius + grow,
                                radius + grow);
    }
}

}  // namespace

// ---- WallsSideSegment

WallsSideSegment::WallsSideSegment(WallsSide side, QWidget* parent) : KeyTapDetector(parent), side_(side)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&wallsSideSegmentAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("wallsSideSegment_") + wallsSideName(side));
    setCursor(Qt::PointingHandCursor);
    setRingRadius(wallsSidePillMetrics::segmentRadius);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void WallsSideSegment::setSelected(bool selected)
{
    if (selected == selected_) return;
    selected_ = selected;
    QAccessible::State changed;
    changed.checked = true;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void WallsSideSegment::setFillStrength(double strength)
{
    strength = std::clamp(strength, 0.0, 1.0);
    if (strength == strength_) return;
    strength_ = strength;
    update();
}

void WallsSideSegment::setLabel(const QString& label)
{
    label_ = label;
    setAccessibleName(label);
    setFixedSize(sizeHint());
    update();
}

QSize WallsSideSegment::sizeHint() const
{
    namespace m = wallsSidePillMetrics;
    const double text = QFontMetricsF(wallsSideLabelStyle().font()).horizontalAdvance(label_);
    return {2 * m::segmentPaddingX + m::iconSize + m::iconGap + static_cast<int>(std::ceil(text)), m::segmentHeight};
}

void WallsSideSegment::paintEvent(QPaintEvent*)
{
    namespace m = wallsSidePillMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (strength_ > 0) {
        QColor fill = brand::blue;
        fill.setAlphaF(static_cast<float>(strength_));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, m::segmentRadius, m::segmentRadius);
    } else if (isHovered()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colorsOf(this).textSecondary, 0.08));
        painter.drawRoundedRect(box, m::segmentRadius, m::segmentRadius);
    }
    const QColor ink = lerpColor(colorsOf(this).textSecondary, brand::white, strength_);
    const QRectF iconBox(m::segmentPaddingX, (height() - m::iconSize) / 2.0, m::iconSize, m::iconSize);
    paintGlyph(painter, iconBox, side_ == WallsSide::outdoor ? Glyph::landscape : Glyph::homeWork, ink);
    painter.setFont(wallsSideLabelStyle().font());
    painter.setPen(ink);
    const double textX = iconBox.right() + m::iconGap;
    painter.drawText(QRectF(textX, 0, width() - textX, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
}

// ---- WallsSidePill

WallsSidePill::WallsSidePill(QWidget* parent) : QWidget(parent), fill_(wallsSidePillMetrics::fillDuration)
{
    namespace m = wallsSidePillMetrics;
    setObjectName(QStringLiteral("wallsSidePill"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    const int inset = m::shadowMargin + m::padding;
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(m::segmentGap);
    for (WallsSide side : {WallsSide::indoor, WallsSide::outdoor}) {
        auto* segment = new WallsSideSegment(side, this);
        segment->setOnTap([this, side] { choose(side); });
        segments_[static_cast<std::size_t>(side)] = segment;
        row->addWidget(segment);
    }
    setTabOrder(segments_[0], segments_[1]);
    fillListener_ = fill_.addListener([this] { applyFill(); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        segments_[0]->setLabel(l.wallsSpraywallSection());
        segments_[1]->setLabel(l.scopeOutdoor());
        setFixedSize(sizeHint());
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
    providers::watch(this, wallsSideProvider, [this](WallsSide side) { showSide(side); });
}

WallsSidePill::~WallsSidePill() = default;

QSize WallsSidePill::sizeHint() const
{
    namespace m = wallsSidePillMetrics;
    const int inset = 2 * (m::shadowMargin + m::padding);
    return {segments_[0]->sizeHint().width() + m::segmentGap + segments_[1]->sizeHint().width() + inset,
            m::segmentHeight + inset};
}

void WallsSidePill::choose(WallsSide side)
{
    if (shown_ == side) return;
    scopes::Haptics::selectionClick();
    providers::read(this, wallsSideProvider.notifier())->set(side);
}

void WallsSidePill::showSide(WallsSide side)
{
    const bool first = !shown_.has_value();
    shown_ = side;
    for (WallsSideSegment* segment : segments_) segment->setSelected(segment->side() == side);
    const double target = side == WallsSide::outdoor ? 1.0 : 0.0;
    if (first || scopes::ReducedMotion::enabled()) {
        fill_.stop();
        fill_.setValue(target);
    } else if (target > fill_.value()) {
        fill_.forward();
    } else if (target < fill_.value()) {
        fill_.reverse();
    }
    applyFill();
}

void WallsSidePill::applyFill()
{
    // The controller runs linearly; the ease-out cubic shapes it in both directions.
    const double t = fill_.value();
    const bool forward = !fill_.isReversing();
    const double eased = forward ? motion::curves::easeOutCubic(t) : 1.0 - motion::curves::easeOutCubic(1.0 - t);
    segments_[0]->setFillStrength(1.0 - eased);
    segments_[1]->setFillStrength(eased);
    update();
}

void WallsSidePill::paintEvent(QPaintEvent*)
{
    namespace m = wallsSidePillMetrics;
    const bool dark = isDarkAt(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(m::shadowMargin, m::shadowMargin, -m::shadowMargin, -m::shadowMargin);
    {
        // Shadows fall outside the pill only: its fill is translucent and must not darken.
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        QPainterPath shape;
        shape.addRoundedRect(pill, m::pillRadius, m::pillRadius);
        painter.save();
        painter.setClipPath(outside.subtracted(shape));
        paintWallsSideShadow(painter, pill, m::pillRadius, QColor(0, 0, 0, dark ? 90 : 40), 10, 4);
        paintWallsSideShadow(painter, pill, m::pillRadius, QColor(0, 0, 0, dark ? 50 : 20), 3, 1);
        painter.restore();
    }
    const QColor fill = dark ? withOpacity(QColor::fromRgba(m::darkFill), m::darkFillOpacity)
                             : withOpacity(brand::white, m::lightFillOpacity);
    const QColor border = withOpacity(brand::white,
                                      dark ? m::darkBorderOpacity : m::lightBorderOpacity);
    painter.setBrush(fill);
    painter.setPen(QPen(border, m::borderWidth));
    const double half = m::borderWidth / 2;
    painter.drawRoundedRect(pill.adjusted(half, half, -half, -half), m::pillRadius, m::pillRadius);
    // The selected fill's own blue shadow, under the segment that paints the fill.
    for (WallsSideSegment* segment : segments_) {
        if (segment->fillStrength() <= 0) continue;
        QColor blue = brand::blue;
        blue.setAlphaF(static_cast<float>(0.35 * segment->fillStrength()));
        paintWallsSideShadow(painter, QRectF(segment->geometry()), m::segmentRadius, blue, 4, 2);
    }
}

}  // namespace vrex
