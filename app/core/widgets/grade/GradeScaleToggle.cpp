/*
 * Shows the application's grade scale as a two-segment switch and writes the user's choice back.
 * The data goes round in one loop: a chosen segment index becomes a scale, choose hands it to the
 * provider's notifier, and the watch on the provider calls display, which moves the selection.
 * Index and scale are translated in gradeScaleAt, segment and display, so the order of the
 * segments must agree in all three.
 */
#include "core/widgets/grade/GradeScaleToggle.h"

#include "app/l10n/AppLocalizations.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace {

// Segments in the scale's order: Font, then V.
GradeScale gradeScaleAt(int index)
{
    return index == 0 ? GradeScale::font : GradeScale::v;
}

SegmentedControlStyle gradeScaleToggleStyle()
{
    namespace m = gradeScaleToggleMetrics;
    SegmentedControlStyle style;
    style.framePadding = m::framePadding;
    style.paddingX = m::segmentPaddingH;
    style.paddingY = m::segmentPaddingV;
    style.radius = m::segmentRadius;
    style.content = SegmentedControlStyle::Content::centred;
    style.label = [](const AppTheme&) { return TextStyle{.size = m::textSize}; };
    style.weight = 500;
    style.selectedWeight = 700;
    // As wide as the bold text, so the width does not jump when the selection moves.
    style.widthAtSelectedWeight = true;
    style.colours = [](const AppTheme& t, double selection, bool) {
        SegmentColours colours;
        // The fill fades with the selection: an opaque surface colour at selection 0.5 is painted
        // with alpha 0.5. At 0 the fill keeps its default.
        if (selection > 0) colours.fill = withOpacity(t.colors.surface, t.colors.surface.alphaF() * selection);
        colours.content = lerpColor(t.colors.textSecondary, t.colors.accent, selection);
        return colours;
    };
    style.paintFrame = [](QPainter& painter, const SegmentedControl& control) {
        const AppColors& colors = themeOf(&control)->colors;
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(colors.background);
        // Half a pixel inwards, so the 1 wide border lies on whole pixels and is not cut off at
        // the widget's edge.
        painter.drawRoundedRect(QRectF(control.rect()).adjusted(0.5, 0.5, -0.5, -0.5), m::frameRadius, m::frameRadius);
    };
    style.changeDuration = m::changeDuration;
    return style;
}

}  // namespace

GradeScaleToggle::GradeScaleToggle(bool showInfo, QWidget* parent) : QWidget(parent)
{
    using namespace gradeScaleToggleMetrics;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(infoGap);
    control_ = new SegmentedControl({{.label = QStringLiteral("Font")}, {.label = QStringLiteral("V")}},
                                    gradeScaleToggleStyle(), this);
    control_->setOnChoose([this](int index) { choose(gradeScaleAt(index)); });
    row->addWidget(control_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (showInfo) {
        watchL10n(this, [this, row](const l10n::AppLocalizations& l) {
            // The dot's texts are fixed when it is made: a new language gets a new dot.
            delete info_.data();
            // info_ is null on the first run, when the delete above does nothing. The new dot is
            // appended, so it lands after the segments again.
            info_ = new InfoDot(l.gradeScaleInfo(), l.gradeScaleTitle());
            row->addWidget(info_, 0, Qt::AlignVCenter);
        });
    }
    // Selects a segment straight away, so the control has one before the watch reports a scale.
    display(GradeScale::font);
    providers::watch(this, gradeScaleProvider, [this](GradeScale scale) { display(scale); });
}

Segment* GradeScaleToggle::segment(GradeScale scale) const
{
    return control_->segment(scale == GradeScale::font ? 0 : 1);
}

void GradeScaleToggle::choose(GradeScale scale)
{
    // Without a provider container for this widget there is nowhere to write the scale, and the
    // choice is dropped.
    if (!providers::findContainer(this)) return;
    // Choosing the scale in force changes and writes nothing (the notifier's rule).
    providers::read(this, gradeScaleProvider.notifier())->set(scale);
}

void GradeScaleToggle::display(GradeScale scale)
{
    control_->setSelected(scale == GradeScale::font ? 0 : 1);
}

}  // namespace vrex
