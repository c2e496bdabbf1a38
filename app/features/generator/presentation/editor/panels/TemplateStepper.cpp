/*
 * Builds a row of two round buttons around a tappable value and routes their taps to callbacks
 * supplied by the owner. It holds no number: the owner pushes the text in with setValueText and
 * decides what a tap means. Whether taps work is settled in setActive, which hands each part
 * either a callback or an empty function. The constructor ends with that call, so a new stepper
 * goes through the same path as a later switch.
 */
#include "features/generator/presentation/editor/panels/TemplateStepper.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace {

// The round tonal plate of a stepper button, dimmed while the stepper is disabled.
class TemplateStepperPlate : public QWidget {
public:
    TemplateStepperPlate(Glyph glyph, QWidget* parent = nullptr) : QWidget(parent), icon_(glyphIcon(glyph))
    {
        setFixedSize(templateStepperMetrics::button, templateStepperMetrics::button);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(themeOf(this)->tonalButton.background);
        namespace m = templateStepperMetrics;
        if (!isEnabled()) p.setOpacity(m::disabledOpacity);
        // The radius 18 is half of the 36 pixel button, so the rounded rectangle comes out as a
        // circle. The opacity set before it stays on the painter and fades the icon too.
        p.drawRoundedRect(QRectF(rect()), m::buttonRadius, m::buttonRadius);
        // (36 - 18) / 2 = 9 pixels on each side leave an 18 pixel square for the icon.
        const int inset = (m::button - m::icon) / 2;
        paintIcon(p, rect().adjusted(inset, inset, -inset, -inset), icon_, themeOf(this)->tonalButton.foreground);
    }

private:
    QIcon icon_;
};

}  // namespace

TemplateStepper::TemplateStepper(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions))
{
    namespace m = templateStepperMetrics;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::gap);
    minus_ = new HitArea(new TemplateStepperPlate(Glyph::remove), {}, QStringLiteral("−"), m::button);
    minus_->setObjectName(QStringLiteral("templateStepperMinus"));
    plus_ = new HitArea(new TemplateStepperPlate(Glyph::add), {}, QStringLiteral("+"), m::button);
    plus_->setObjectName(QStringLiteral("templateStepperPlus"));
    text_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = templateStepperMetrics::valueSize, .weight = templateStepperMetrics::valueWeight,
                         .color = t.colors.textPrimary};
    });
    text_->setAlignment(Qt::AlignCenter);
    value_ = new KeyTapDetector(this);
    value_->setObjectName(QStringLiteral("templateStepperValue"));
    value_->setChild(text_);
    value_->setMinimumWidth(m::valueMinWidth);
    row->addWidget(minus_, 0, Qt::AlignVCenter);
    row->addWidget(value_, 0, Qt::AlignVCenter);
    row->addWidget(plus_, 0, Qt::AlignVCenter);
    // Must stay last: it uses the buttons and the value, which have to exist by then.
    setActive(true);
}

void TemplateStepper::setValueText(const QString& text)
{
    text_->setText(text);
    // The accessible name follows the text, so assistive technology reads the current value.
    value_->setAccessibleName(text);
}

QString TemplateStepper::valueText() const { return text_->text(); }

// Sets the flag first, because run reads active_ while it builds the three tap handlers.
void TemplateStepper::setActive(bool active)
{
    active_ = active;
    const auto run = [this](const std::function<void()> Actions::* action) -> std::function<void()> {
        // An action the owner left empty gives an empty handler even when active, so a tap cannot
        // call an empty std::function, which would throw.
        if (!active_ || !(actions_.*action)) return {};
        return [this, action] { (actions_.*action)(); };
    };
    minus_->setOnTap(run(&Actions::minus));
    plus_->setOnTap(run(&Actions::plus));
    value_->setOnTap(run(&Actions::tapValue));
    // Disabled buttons are drawn faint, as the kit's disabled controls are.
    for (QWidget* part : {static_cast<QWidget*>(minus_), static_cast<QWidget*>(plus_)}) part->setEnabled(active);
}

}  // namespace vrex
