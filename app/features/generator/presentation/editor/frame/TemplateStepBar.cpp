/*
 * Draws one chip per step in a sideways scrolling strip and sends a tap on a chip to the editor
 * state. The state's change then comes back through refresh, which gives every chip its label,
 * selection and done mark. When the current step differs from the last one shown, the strip glides
 * until that chip is centred. Chips paint and measure themselves, and those two calculations have
 * to agree.
 */
#include "features/generator/presentation/editor/frame/TemplateStepBar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "platform/motion/Curves.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vrex {

TemplateStepChip::TemplateStepChip(TemplateStep step, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), step_(step)
{
    // The name carries the plain step index, while the number in the visible label is one higher.
    setObjectName(QStringLiteral("templateStepChip%1").arg(stepIndex(step)));
    setOnTap(std::move(onTap));
    setRingRadius(templateStepBarMetrics::chipRadius);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The bar calls this for every chip on each state change, so an unchanged look returns early
// without a new layout or repaint.
void TemplateStepChip::setLook(const QString& label, bool selected, bool done)
{
    if (label == label_ && selected == selected_ && done == done_) return;
    // The check shows only on a done chip that is not selected: either change resizes it.
    const bool resized = label != label_ || done != done_ || selected != selected_;
    label_ = label;
    selected_ = selected;
    done_ = done;
    setAccessibleName(label);
    if (resized) updateGeometry();
    update();
}

QFont TemplateStepChip::labelFont() const
{
    return TextStyle{.size = templateStepBarMetrics::labelSize, .weight = selected_ ? 700 : 500}.font();
}

// Has to reserve what paintEvent uses: padding on both sides, the label, and the check with its
// gap on a done chip that is not selected. The sum is rounded up, so 80.2 becomes 81 and the last
// letter is not cut.
QSize TemplateStepChip::sizeHint() const
{
    namespace m = templateStepBarMetrics;
    // Measured bold, so the chip keeps its width when it is selected.
    const QFont bold = TextStyle{.size = m::labelSize, .weight = 700}.font();
    double width = QFontMetricsF(bold).horizontalAdvance(label_) + 2 * m::chipPadding;
    if (done_ && !selected_) width += m::checkSize + m::checkGap;
    return {int(std::ceil(width)), m::chipHeight};
}

void TemplateStepChip::paintEvent(QPaintEvent*)
{
    namespace m = templateStepBarMetrics;
    const auto theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on its path; the half-pixel inset puts the outline on whole
    // pixels and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = theme->colors.surface;
    QColor side = theme->colors.border;
    QColor text = theme->colors.textSecondary;
    if (selected_) {
        fill = withOpacity(brand::blue, m::selectedTint);
        side = brand::blue;
        text = theme->colors.accent;
    }
    // Pressing wins over hovering: 10 % towards the text colour against 5 %. It is mixed into the
    // fill chosen above, so a selected chip reacts as well.
    if (isHovered() || isPressed()) fill = lerpColor(fill, theme->colors.textPrimary, isPressed() ? 0.10 : 0.05);
    p.setPen(QPen(side, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, m::chipRadius, m::chipRadius);
    double x = m::chipPadding;
    // The same condition as in sizeHint; if they differed, the label would lose room or leave a
    // gap.
    if (done_ && !selected_) {
        const QRectF check(x, (height() - m::checkSize) / 2.0, m::checkSize, m::checkSize);
        paintGlyph(p, check, Glyph::check, brand::successGreen);
        x += m::checkSize + m::checkGap;
    }
    p.setFont(labelFont());
    p.setPen(text);
    // The extra pixel gives the label some slack against rounding.
    p.drawText(QRectF(x, 0, width() - x - m::chipPadding + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
}

// shown_ starts at the current step, so the first refresh does not start a scroll.
TemplateStepBar::TemplateStepBar(TemplateEditorState& state, QWidget* parent)
    : SidewaysStrip(parent), state_(state), shown_(state.step())
{
    namespace m = templateStepBarMetrics;
    setObjectName(QStringLiteral("templateStepBar"));
    setFixedHeight(m::height);
    // The row keeps its own width and may be wider than the view, which is what makes it scroll.
    // The fixed-size constraint below lets it grow and shrink with its chips.
    setWidgetResizable(false);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // Half of the height left over goes above the chips and half below, which centres them.
    layout->setContentsMargins(m::sidePadding, (m::height - m::chipHeight) / 2, m::sidePadding, (m::height - m::chipHeight) / 2);
    layout->setSpacing(m::gap);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (TemplateStep step : allTemplateSteps) {
        auto* chip = new TemplateStepChip(step, [this, step] { state_.goStep(step); });
        // Every chip must be stored before refresh runs, as it looks each one up by its step.
        chips_[std::size_t(stepIndex(step))] = chip;
        layout->addWidget(chip);
    }
    setWidget(row);
    // Turns the animation's progress into a bar position between the two ends: from 100 to 300, an
    // eased progress of 0.5 gives 200.
    scrollListener_ = scroll_.addListener([this] {
        const double t = motion::curves::easeInOut(scroll_.value());
        horizontalScrollBar()->setValue(int(std::lround(scrollFrom_ + (scrollTo_ - scrollFrom_) * t)));
    });
    connect(&state_, &TemplateEditorState::stateChanged, this, [this] { refresh(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    refresh();
}

QSize TemplateStepBar::sizeHint() const
{
    return {SidewaysStrip::sizeHint().width(), templateStepBarMetrics::height};
}

void TemplateStepBar::refresh()
{
    const auto l = l10nOf(this);
    const std::optional<WallTemplate>& t = state_.wallTemplate();
    for (TemplateStep step : allTemplateSteps) {
        const bool current = step == state_.step();
        // Before the template is loaded no step counts as done.
        const bool done = t && state_.stepDone(*t, step);
        chip(step)->setLook(QStringLiteral("%1. %2").arg(stepIndex(step) + 1).arg(TemplateStepX::labelOf(step, *l)), current,
                            done);
    }
    if (state_.step() != shown_) {
        // Recorded at once, so further state changes before the timer fires do not queue another
        // scroll to the same step.
        shown_ = state_.step();
        // After the frame that lays the chips out.
        QPointer<TemplateStepBar> self(this);
        // Copied for the delayed call, which then scrolls to the step that was current when it was
        // queued.
        const TemplateStep step = shown_;
        QTimer::singleShot(0, this, [self, step] {
            if (self) self->scrollToStep(step);
        });
    }
}

// Centres the step's chip as far as the scroll range allows. In a view 400 wide, a chip centred at
// 500 gives 300, while one at 60 gives -140, which is clamped to the start.
void TemplateStepBar::scrollToStep(TemplateStep step)
{
    TemplateStepChip* target = chip(step);
    if (!target || !widget()) return;
    QScrollBar* bar = horizontalScrollBar();
    const int centre = target->geometry().center().x();
    // Starting from the bar's present value lets a new scroll take over smoothly from one still
    // under way.
    scrollFrom_ = bar->value();
    scrollTo_ = std::clamp(centre - viewport()->width() / 2, bar->minimum(), bar->maximum());
    if (scrollFrom_ == scrollTo_) return;
    scroll_.stop();
    // Both ends must be set before this, because the listener computes the bar's position from
    // them when the value changes.
    scroll_.setValue(0);
    scroll_.forward();
}

}  // namespace vrex
