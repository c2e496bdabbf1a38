/*
 * Sets up the shared slider for whole-number adjustments and joins it in a row with a label and a
 * value that can be tapped. Both a move by the user and a tap on the value go through change,
 * which updates the display with setValue and then calls the setter. A value that comes from
 * outside goes through setValue alone, so it is shown without being reported back.
 */
#include "core/widgets/photo_look/PhotoLookSlider.h"

#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextFit.h"

#include <QHBoxLayout>

#include <cmath>

namespace vrex {

SliderLook photoLookSliderLook()
{
    using namespace photoLookSliderMetrics;
    // The ring's diameter, 2 * 14 = 28, is the unit for the widths below: 140 preferred and 56 at
    // least.
    const int side = static_cast<int>(2 * overlayRadius);
    return {.trackHeight = trackHeight,
            .thumbRadius = thumbRadius,
            .ringRadius = overlayRadius,
            .ringOpacity = overlayOpacity,
            .inset = overlayRadius,
            .track = [](const AppColors& c) { return c.border; },
            .accent = [](const AppColors&) { return QColor(brand::blue); },
            .ticks = false,
            .ringWhileHovered = true,
            .ringOnKeyboardFocusOnly = true,
            .sizeHint = {side * 5, rowHeight},
            .minimumSizeHint = {side * 2, rowHeight},
            .fixedHeight = false};
}

// The key step equals the slider's step of 10, and the page step is five of them, 50. The upper
// end is fixed at 100; only the lower one is the caller's choice.
PhotoLookSlider::PhotoLookSlider(int minimum, QWidget* parent)
    : VrexSlider(photoLookSliderLook(),
                 {.minimum = double(minimum),
                  .maximum = double(photoLookSliderMetrics::maximum),
                  .step = double(photoLookSliderMetrics::step),
                  .keyStep = double(photoLookSliderMetrics::step),
                  .pageStep = 5.0 * photoLookSliderMetrics::step},
                 parent)
{
}

void PhotoLookSlider::setOnChanged(std::function<void(int)> onChanged)
{
    VrexSlider::setOnChanged([onChanged = std::move(onChanged)](double value) {
        // Rounds instead of cutting off, so a double just under a step, such as 29.999, is
        // reported as 30 and not 29. An empty callback is accepted and skipped.
        if (onChanged) onChanged(static_cast<int>(std::lround(value)));
    });
}

PhotoLookSliderRow::PhotoLookSliderRow(QString label, int minimum, std::function<void(int)> setter, QWidget* parent)
    : QWidget(parent), setter_(std::move(setter))
{
    using namespace photoLookSliderMetrics;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // value_ is still 0 here, which agrees with the first text. The style functions in this
    // constructor read value_ when asked, so they follow later values.
    valueText_ = new StyledText(valueLabel(0), [this](const AppTheme& t) {
        return TextStyle{.size = valueSize, .weight = 700, .color = value_ != 0 ? t.colors.accent : t.colors.textMuted};
    });
    valueText_->setObjectName(QStringLiteral("photoLookSliderValue"));
    valueText_->setAlignment(Qt::AlignRight);
    valueText_->setMaxLines(1);
    valueTarget_ = new KeyTapDetector(valueText_, nullptr, nullptr, 6);
    valueTarget_->setFixedWidth(valueWidth);
    slider_ = new PhotoLookSlider(minimum);
    slider_->setOnChanged([this](int v) { change(v); });
    auto* labelled = new LabelledSlider(slider_,
                                        {.width = labelWidth,
                                         .style = [this](const AppTheme& t) {
                                             return TextStyle{.size = labelSize, .weight = value_ != 0 ? 700 : 500,
                                                              .color = t.colors.textPrimary};
                                         },
                                         .maxLines = 1},
                                        std::move(label), valueTarget_);
    // The label is made by LabelledSlider and only referred to here. setValue uses it, so setValue
    // may not run before this line.
    label_ = labelled->labelText();
    label_->setObjectName(QStringLiteral("photoLookSliderLabel"));
    allowElide(label_);  // a label longer than its column ends in "…"
    row->addWidget(labelled);
    // Takes over the value the slider started with, so the text, the styles and the tap target
    // agree with the thumb from the beginning; setter_ is not called.
    setValue(slider_->value());
}

QString PhotoLookSliderRow::valueLabel(int value)
{
    if (value == 0) return QStringLiteral("0");
    // Negative numbers bring their own minus sign from QString::number, so only positive ones need
    // a prefix.
    return (value > 0 ? QStringLiteral("+") : QString()) + QString::number(value) + QStringLiteral(" %");
}

void PhotoLookSliderRow::setValue(int value)
{
    // Stored before the updates below, because the style functions read it.
    value_ = value;
    slider_->setValue(value);
    valueText_->setText(valueLabel(value));
    // The styles depend on the value: ask them again.
    label_->update();
    valueText_->update();
    // At 0 there is nothing to reset, so the handler is emptied. Otherwise a tap goes through
    // change and reaches setter_ just as a move of the slider does.
    valueTarget_->setOnTap(value != 0 ? std::function<void()>([this] { change(0); }) : std::function<void()>());
    valueTarget_->setAccessibleName(valueText_->text());
}

void PhotoLookSliderRow::change(int value)
{
    setValue(value);
    // Called after the display is updated, so if the setter leads to another setValue, that later
    // value is the one that stays.
    if (setter_) setter_(value);
}

}  // namespace vrex
