/*
 * Builds the controls of a settings page: a slider with two thumbs, choice chips, two-way tabs, a
 * random switch and the titled cards that hold them. User input leaves through callbacks carrying
 * the wanted value, and the owner pushes the accepted value back in through the setters. The chip
 * and the random switch don't change themselves on a tap, so they look unchanged until that setter
 * call arrives. The range slider works the other way: it stores and shows a move first, then
 * reports it. Painting reads the theme afresh each time, so a theme change needs a repaint, plus a
 * new layout pass where the font decides the width.
 */
#include "features/generator/presentation/options/GeneratorOptionsScreenParts.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/dialogs/InfoDialog.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace partsLook = optionsLook;

namespace {

// Shared look of the two-way tabs in ScaleToggle and OneTwoRow. The compact form differs just in
// its side padding, 14 instead of 16. The lambdas capture nothing and take the theme as an
// argument or look it up from the control, so one style value stays right when the theme changes.
SegmentedControlStyle optionTabsStyle(bool compact)
{
    SegmentedControlStyle style;
    style.framePadding = 3;
    style.paddingX = compact ? 14 : 16;
    style.paddingY = 6;
    style.radius = 9;
    style.content = SegmentedControlStyle::Content::centred;
    style.label = [](const AppTheme& t) { return t.text.labelLarge; };
    style.weight = 500;
    style.selectedWeight = 700;
    style.widthAtSelectedWeight = true;
    style.colours = [](const AppTheme& t, double selection, bool) {
        SegmentColours colours;
        // The selection value fades the segment in. At 0.5 the surface fill has half its opacity
        // and the text is halfway between the secondary and accent colours; at 0 the fill is left
        // unset.
        if (selection > 0) colours.fill = withOpacity(t.colors.surface, selection);
        colours.content = lerpColor(t.colors.textSecondary, t.colors.accent, selection);
        return colours;
    };
    style.paintFrame = [](QPainter& painter, const SegmentedControl& control) {
        const AppColors& colors = themeOf(&control)->colors;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(withOpacity(colors.border, 0.45));
        // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp
        // and inside the widget.
        painter.drawRoundedRect(QRectF(control.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    };
    style.changeDuration = std::chrono::milliseconds(150);
    style.easeOut = true;
    return style;
}

// A focus stop over one thumb of the range slider: its keys move that thumb.
class GradeThumbStop : public QWidget {
public:
    // A child of the slider, so it moves with it and is destroyed with it. Two such stops let Tab
    // reach each thumb separately, which a single focusable slider could not offer.
    GradeThumbStop(GradeRangeSlider* slider, int thumb) : QWidget(slider), slider_(slider), thumb_(thumb)
    {
        setFocusPolicy(Qt::StrongFocus);
        // Presses pass through to the slider, which has to see them itself to decide between the
        // two thumbs. Without this the stop would swallow clicks made right on a thumb.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(thumb == 0 ? QStringLiteral("gradeLowThumb") : QStringLiteral("gradeHighThumb"));
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down: slider_->step(thumb_, -1); return;
        case Qt::Key_Right:
        case Qt::Key_Up: slider_->step(thumb_, 1); return;
        // Home and End ask for a jump as long as the whole scale and rely on moveThumb to clamp
        // it. With thumbs at 3 and 7 on a scale to 10, End on the low thumb asks for 13 and lands
        // on 7, not 10.
        case Qt::Key_Home: slider_->step(thumb_, -slider_->maximum()); return;
        case Qt::Key_End: slider_->step(thumb_, slider_->maximum()); return;
        default: QWidget::keyPressEvent(event);
        }
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        // The slider paints the focus state, not this widget, so it has to be told to repaint when
        // focus comes or goes.
        slider_->update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        slider_->update();
    }

private:
    GradeRangeSlider* slider_;
    int thumb_;
};

}  // namespace

// ---- OptionSlider

SliderLook optionSliderLook()
{
    // Used by the single sliders and by GradeRangeSlider's painting, so both kinds keep the same
    // track and thumbs. The ring is twice the thumb's radius, a proportion the range slider's
    // label position also counts on.
    return {.trackHeight = partsLook::trackHeight,
            .thumbRadius = partsLook::thumbRadius,
            .ringRadius = partsLook::thumbRadius * 2,
            .ringOpacity = 0.16,
            .inset = partsLook::sliderInset,
            .sizeHint = {200, partsLook::sliderHeight},
            .minimumSizeHint = {80, partsLook::sliderHeight}};
}

namespace {

// Turns a division count into slider steps, where 0 divisions means continuous. From 0 to 1 with 4
// divisions, step, key and page are all 0.25; with 20 divisions a key moves 0.05 and a page 0.1;
// with none a key moves 0.01 and a page 0.1.
SliderRange optionSliderRange(double minimum, double maximum, int divisions)
{
    const double range = maximum - minimum;
    const double step = divisions > 0 ? range / divisions : 0;
    // A division a key; a continuous slider moves by a hundredth of its range (a tenth with Page).
    const double key = divisions > 0 ? step : range / 100;
    // The larger of the two is taken so that Page moves at least one whole division, even when
    // there are fewer than ten.
    return {.minimum = minimum, .maximum = maximum, .step = step, .keyStep = key, .pageStep = std::max(key, range / 10)};
}

}  // namespace

// Hands the look and the computed steps to VrexSlider. A handler added after construction, as
// LabeledSlider does, is not there yet when the starting value is set.
OptionSlider::OptionSlider(double minimum, double maximum, int divisions, QWidget* parent)
    : VrexSlider(optionSliderLook(), optionSliderRange(minimum, maximum, divisions), parent)
{
    // It starts at its minimum.
    setValue(minimum);
}

// ---- GradeRangeSlider

GradeRangeSlider::GradeRangeSlider(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gradeRangeSlider"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(partsLook::rangeSliderHeight);
    thumbs_[0] = new GradeThumbStop(this, 0);
    thumbs_[1] = new GradeThumbStop(this, 1);
    // Focus given to the slider as a whole goes to the low thumb, since the slider handles no keys
    // itself.
    setFocusProxy(thumbs_[0]);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// Sets scale and ends from outside without calling onChanged_, so an owner can push a stored value
// back without starting a loop. Ends may come in either order: 7 and 3 become 3 to 7. Afterwards 0
// <= low_ <= high_ <= maximum_ holds, which moveThumb needs for its clamps.
void GradeRangeSlider::setRange(int maximum, int low, int high)
{
    // At least 1, because positionOf divides by it.
    maximum_ = std::max(1, maximum);
    low_ = std::clamp(std::min(low, high), 0, maximum_);
    high_ = std::clamp(std::max(low, high), 0, maximum_);
    placeThumbs();
    update();
}

void GradeRangeSlider::setLabels(QString low, QString high)
{
    labels_[0] = std::move(low);
    labels_[1] = std::move(high);
    // The stops take the labels as accessible names, so a screen reader announces the thumb's
    // current value when it gains focus.
    thumbs_[0]->setAccessibleName(labels_[0]);
    thumbs_[1]->setAccessibleName(labels_[1]);
    update();
}

// Maps an index to its x in the widget, with the track inset on both sides so that the end thumbs
// have room. On a scale to 10, index 5 falls on the middle. The product is a double before the
// division, so nothing is lost to integer rounding.
double GradeRangeSlider::positionOf(int index) const
{
    const double left = partsLook::sliderInset;
    const double right = width() - partsLook::sliderInset;
    return left + (right - left) * std::clamp(index, 0, maximum_) / maximum_;
}

// The inverse of positionOf, rounded to the nearest index. On a scale to 4, a point 40% along
// gives 1.6 and so index 2. Points outside the track count as its ends.
int GradeRangeSlider::indexAt(double x) const
{
    const double left = partsLook::sliderInset;
    const double right = width() - partsLook::sliderInset;
    // A widget no wider than its two insets has no track; returning here avoids dividing by zero.
    if (right <= left) return 0;
    return static_cast<int>(std::lround(std::clamp((x - left) / (right - left), 0.0, 1.0) * maximum_));
}

// The one path by which keys and mouse change the range. Each thumb stops at the other instead of
// pushing or crossing it: with 2 to 5, moving the low thumb to 8 gives 5 to 5.
void GradeRangeSlider::moveThumb(int thumb, int index)
{
    int low = low_;
    int high = high_;
    if (thumb == 0) low = std::clamp(index, 0, high_);
    else high = std::clamp(index, low_, maximum_);
    // A drag sends many moves within one index, and keys can press against an end; neither should
    // reach the callback.
    if (low == low_ && high == high_) return;
    low_ = low;
    high_ = high;
    placeThumbs();
    update();
    // Called last, when fields, focus stops and repaint are already in order, so a callback that
    // calls setRange or setLabels meets a consistent slider.
    if (onChanged_) onChanged_(low_, high_);
}

// Moves relative to the thumb's present index. The sum may lie far outside the scale, as moveThumb
// clamps it.
void GradeRangeSlider::step(int thumb, int delta)
{
    moveThumb(thumb, (thumb == 0 ? low_ : high_) + delta);
}

// Keeps the focus stops centred on the painted thumbs. It must run after every change of ends,
// scale or size, and its y must match the one in paintEvent, which is measured from the bottom
// because the labels take the space above.
void GradeRangeSlider::placeThumbs()
{
    const double y = height() - partsLook::sliderHeight / 2.0;
    const int side = static_cast<int>(partsLook::thumbRadius * 2 + 4);
    for (int i = 0; i < 2; ++i) {
        const double x = positionOf(i == 0 ? low_ : high_);
        thumbs_[i]->setGeometry(static_cast<int>(x - side / 2.0), static_cast<int>(y - side / 2.0), side, side);
    }
}

void GradeRangeSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeThumbs();
}

QSize GradeRangeSlider::sizeHint() const { return {240, partsLook::rangeSliderHeight}; }
QSize GradeRangeSlider::minimumSizeHint() const { return {100, partsLook::rangeSliderHeight}; }

// Paints back to front: track, one tick per index, then the thumbs over the ticks. The high thumb
// comes second, so it lies on top when both ends are equal.
void GradeRangeSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = *themeOf(this);
    const AppColors& colors = theme.colors;
    const double y = height() - partsLook::sliderHeight / 2.0;
    const double lowX = positionOf(low_);
    const double highX = positionOf(high_);
    paintSliderTrack(painter, optionSliderLook(), colors, partsLook::sliderInset, width() - partsLook::sliderInset, y, lowX, highX);
    painter.setBrush(withOpacity(colors.surface, 0.8));
    for (int i = 0; i <= maximum_; ++i) painter.drawEllipse(QPointF(positionOf(i), y), partsLook::tickRadius, partsLook::tickRadius);
    for (int i = 0; i < 2; ++i) {
        // An empty dragging_ equals neither index, so without a drag the focus alone decides.
        const bool active = dragging_ == i || thumbs_[i]->hasFocus();
        paintSliderThumb(painter, optionSliderLook(), colors, QPointF(i == 0 ? lowX : highX, y), active);
        if (!active || labels_[i].isEmpty()) continue;
        const TextStyle style = theme.text.labelMedium.withWeight(700).withColor(colors.accent);
        painter.setFont(style.font());
        painter.setPen(style.color);
        // An 80-pixel box centred on the thumb, with its text resting on the bottom edge. That
        // edge sits two pixels below the top of the thumb's ring, so the label stays close to it.
        const QRectF labelBox(((i == 0) ? lowX : highX) - 40, 0, 80, y - partsLook::thumbRadius * 2 + 2);
        painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignBottom, labels_[i]);
    }
}

// Picks a thumb, starts the drag and moves the thumb to the pressed index at once, so a click on
// the track works without dragging. Distances are measured in pixels from the thumbs' exact
// positions, not in rounded indexes.
void GradeRangeSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const double x = event->position().x();
    const int index = indexAt(x);
    // The nearer thumb; on a tie the one the press lies beyond (so equal ends can part both ways).
    const double toLow = std::abs(x - positionOf(low_));
    const double toHigh = std::abs(x - positionOf(high_));
    int thumb = toLow < toHigh ? 0 : 1;
    // With both ends at 4, a press at index 2 takes the low thumb and one at 6 the high thumb. A
    // press exactly midway between two separate thumbs takes the high one.
    if (toLow == toHigh) thumb = index < low_ ? 0 : 1;
    dragging_ = thumb;
    thumbs_[thumb]->setFocus(Qt::MouseFocusReason);
    moveThumb(thumb, index);
    // moveThumb returns early when the press lands on the thumb's own index, yet the thumb must
    // still be redrawn as active.
    update();
}

void GradeRangeSlider::mouseMoveEvent(QMouseEvent* event)
{
    // The thumb chosen at the press is kept for the whole drag, even when the pointer passes the
    // other one.
    if (dragging_) moveThumb(*dragging_, indexAt(event->position().x()));
}

void GradeRangeSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button leaves a running left-button drag alone.
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    dragging_.reset();
    update();
}

// ---- OptionChoice

OptionChoice::OptionChoice(std::optional<Glyph> icon, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), icon_(icon)
{
    setOnTap(std::move(onTap));
    setRingRadius(partsLook::chipRadius);
    // The chip takes exactly its sizeHint, so whatever changes the text width has to call
    // updateGeometry: the label, the selection and the theme's font.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    watchTheme(this, [this](const AppTheme&) {
        updateGeometry();
        update();
    });
}

void OptionChoice::setLabel(const QString& label)
{
    if (label == label_) return;
    label_ = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

// Selection makes the text bolder and so usually wider; a repaint alone would leave the chip at
// its old width.
void OptionChoice::setSelected(bool selected)
{
    if (selected == selected_) return;
    selected_ = selected;
    updateGeometry();
    update();
}

// Measures with the same weight that paintEvent uses, 700 when selected and 500 otherwise; the two
// must change together. Rounding up keeps the last part of a pixel from being cut off.
QSize OptionChoice::sizeHint() const
{
    const TextStyle style = themeOf(this)->text.labelLarge.withWeight(selected_ ? 700 : 500);
    const double text = QFontMetricsF(style.font()).horizontalAdvance(label_);
    const double icon = icon_ ? partsLook::chipIcon + partsLook::chipIconGap : 0;
    return {static_cast<int>(std::ceil(text + icon + 2 * partsLook::chipPaddingX)), partsLook::chipHeight};
}

void OptionChoice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = *themeOf(this);
    const AppColors& colors = theme.colors;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = selected_ ? withOpacity(colors.accent, partsLook::tintOpacity) : colors.surface;
    // Pressed is tested before hovered, as a pointer pressing the chip is normally over it too and
    // the stronger tint should win.
    if (isPressed()) fill = lerpColor(fill, colors.accent, 0.12);
    else if (isHovered()) fill = lerpColor(fill, colors.accent, 0.05);
    painter.setPen(QPen(selected_ ? colors.accent : colors.border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, partsLook::chipRadius, partsLook::chipRadius);
    const TextStyle style = theme.text.labelLarge.withWeight(selected_ ? 700 : 500)
                                .withColor(selected_ ? colors.accent : colors.textPrimary);
    double x = partsLook::chipPaddingX;
    if (icon_) {
        paintGlyph(painter, QRectF(x, (height() - partsLook::chipIcon) / 2.0, partsLook::chipIcon, partsLook::chipIcon), *icon_, style.color);
        x += partsLook::chipIcon + partsLook::chipIconGap;
    }
    painter.setFont(style.font());
    painter.setPen(style.color);
    // Two extra pixels of width give the text some slack, so a small difference between measured
    // and drawn width doesn't clip it.
    painter.drawText(QRectF(x, 0, width() - x - partsLook::chipPaddingX + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, label_);
}

// ---- RandomToggle

RandomToggle::RandomToggle(std::function<void(bool)> onChanged, QWidget* parent)
    : KeyTapDetector(parent), onChanged_(std::move(onChanged))
{
    setObjectName(QStringLiteral("randomToggle"));
    // Reports the opposite of the present state but leaves on_ as it is. Until the owner answers
    // with setOn, a second tap reports the same value again.
    setOnTap([this] {
        if (onChanged_) onChanged_(!on_);
    });
    setFixedSize(partsLook::buttonSize, partsLook::buttonSize);
    setRingRadius(partsLook::buttonSize / 2.0);
    setAttribute(Qt::WA_Hover);
    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { retell(); });
}

void RandomToggle::setOn(bool on)
{
    if (on == on_) return;
    on_ = on;
    retell();
    update();
}

// The tip depends on both the state and the language, so it is rewritten from setOn and from the
// language watcher. The same text serves as accessible name, because the button shows just an
// icon.
void RandomToggle::retell()
{
    const auto l = catalogueOrFallback(this);
    const QString tip = on_ ? l->optRandomOn() : l->optRandomOff();
    setToolTip(tip);
    setAccessibleName(tip);
}

QSize RandomToggle::sizeHint() const { return {partsLook::buttonSize, partsLook::buttonSize}; }

void RandomToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors& colors = themeOf(this)->colors;
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    // The on state is painted alike with or without the pointer over it; the hover and press tints
    // belong to the off state.
    if (on_) {
        painter.setPen(QPen(colors.accent, 1.2));
        painter.setBrush(withOpacity(colors.accent, partsLook::tintOpacity));
        painter.drawEllipse(box);
    } else if (isHovered() || isPressed()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colors.accent, isPressed() ? 0.12 : 0.06));
        painter.drawEllipse(box);
    }
    const double inset = (width() - partsLook::buttonIcon) / 2.0;
    paintGlyph(painter, QRectF(inset, inset, partsLook::buttonIcon, partsLook::buttonIcon), Glyph::shuffle,
               on_ ? colors.accent : colors.textSecondary);
}

// ---- ScaleToggle

ScaleToggle::ScaleToggle(std::function<void(bool)> onChanged, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("scaleToggle"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The scale names are the same in every language.
    control_ = new SegmentedControl({{.label = QStringLiteral("Font"), .objectName = QStringLiteral("scaleFont")},
                                     {.label = QStringLiteral("V"), .objectName = QStringLiteral("scaleV")}},
                                    optionTabsStyle(false), this);
    control_->setOnChoose([onChanged = std::move(onChanged)](int index) {
        if (onChanged) onChanged(index == 1);
    });
    row->addWidget(control_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ScaleToggle::setUseV(bool useV) { control_->setSelected(useV ? 1 : 0); }

// ---- OneTwoRow

OneTwoRow::OneTwoRow(std::function<void(int)> onChanged, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(partsLook::headerGap);
    label_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withWeight(600).withColor(t.colors.textPrimary); }, this);
    control_ = new SegmentedControl({{.label = QStringLiteral("1"), .objectName = QStringLiteral("one")},
                                     {.label = QStringLiteral("2"), .objectName = QStringLiteral("two")}},
                                    optionTabsStyle(true), this);
    // Index 0 stands for the value 1 and index 1 for the value 2, so the callback adds one and
    // setValue goes the other way.
    control_->setOnChoose([onChanged = std::move(onChanged)](int index) {
        if (onChanged) onChanged(index + 1);
    });
    row->addWidget(label_, 1, Qt::AlignVCenter);
    row->addWidget(control_, 0, Qt::AlignVCenter);
}

void OneTwoRow::setLabel(const QString& label)
{
    label_->setText(label);
    // The visible label is a separate widget, so the control needs the text as its own accessible
    // name.
    control_->setAccessibleName(label);
}

// Any value other than 2 selects the first segment.
void OneTwoRow::setValue(int value) { control_->setSelected(value == 2 ? 1 : 0); }

// ---- LabeledSlider

LabeledSlider::LabeledSlider(double minimum, double maximum, std::function<void(double)> onChanged, QWidget* parent)
    : LabelledSlider(new OptionSlider(minimum, maximum, 0),
                     {.width = partsLook::sliderLabelWidth,
                      .style = [](const AppTheme& t) {
                          return t.text.bodyMedium.withSize(partsLook::sliderLabelSize).withColor(t.colors.textSecondary);
                      }},
                     {}, nullptr, parent)
{
    // Set in the body because slider() can be used once the base class has been built.
    slider()->setOnChanged(std::move(onChanged));
}

// ---- BetaBadge

BetaBadge::BetaBadge(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("betaBadge"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(partsLook::badgePaddingX, partsLook::badgePaddingY, partsLook::badgePaddingX, partsLook::badgePaddingY);
    text_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.labelMedium.withWeight(700).withColor(brand::warningAmber);
    }, this);
    row->addWidget(text_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The badge has a fixed size policy and takes its width from the text, which follows the
    // language.
    watchL10n(this, [this](const l10n::AppLocalizations& l) { text_->setText(l.optBeta()); });
}

void BetaBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(brand::warningAmber, partsLook::badgeOpacity));
    painter.drawRoundedRect(QRectF(rect()), partsLook::badgeRadius, partsLook::badgeRadius);
}

// ---- OptionSection

namespace {

// The section's icon in its accent-tinted tile.
class OptionIconTile : public QWidget {
public:
    OptionIconTile(Glyph glyph, QWidget* parent) : QWidget(parent), glyph_(glyph)
    {
        setFixedSize(partsLook::iconTile, partsLook::iconTile);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppColors& colors = themeOf(this)->colors;
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colors.accent, partsLook::iconTileOpacity));
        painter.drawRoundedRect(QRectF(rect()), partsLook::iconTileRadius, partsLook::iconTileRadius);
        const double inset = (partsLook::iconTile - partsLook::iconSize) / 2.0;
        paintGlyph(painter, QRectF(inset, inset, partsLook::iconSize, partsLook::iconSize), glyph_, colors.accent);
    }

private:
    Glyph glyph_;
};

}  // namespace

// Builds the card as a header row above a content area that starts hidden. The title takes the
// spare width, which pushes the info button and the optional random switch and trailing widget to
// the right edge. The parts are consumed here: the callback is moved out and the trailing widget
// becomes a child of the header.
OptionSection::OptionSection(Parts parts, QWidget* parent) : QWidget(parent)
{
    setObjectName(parts.objectName);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(body);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(partsLook::headerGap);
    row->addWidget(new OptionIconTile(parts.icon, header), 0, Qt::AlignVCenter);
    titleText_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium.withWeight(700).withColor(t.colors.textPrimary); }, header);
    titleText_->setObjectName(QStringLiteral("sectionTitle"));
    row->addWidget(titleText_, 1, Qt::AlignVCenter);
    info_ = new HitArea(new IconView(glyphIcon(Glyph::info), partsLook::buttonIcon, [](const AppTheme& t) { return t.colors.textSecondary; }),
                        [this] { showHelp(); }, QString(), partsLook::buttonSize, std::nullopt, header);
    info_->setObjectName(QStringLiteral("sectionInfo"));
    row->addWidget(info_, 0, Qt::AlignVCenter);
    // A section without this callback gets no random switch, so random_ has to be checked before
    // use.
    if (parts.onRandom) {
        random_ = new RandomToggle(std::move(parts.onRandom), header);
        row->addWidget(random_, 0, Qt::AlignVCenter);
    }
    if (parts.trailing) {
        parts.trailing->setParent(header);
        row->addWidget(parts.trailing, 0, Qt::AlignVCenter);
    }
    column->addWidget(header);

    gap_ = new QWidget(body);
    // The space between header and content is a widget of its own, so it can be hidden; a section
    // with a header alone then has no empty strip below it.
    gap_->setFixedHeight(partsLook::contentGap);
    gap_->hide();
    column->addWidget(gap_);
    content_ = new QWidget(body);
    content_->setObjectName(QStringLiteral("sectionContent"));
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    contentLayout_->setSpacing(partsLook::contentGap);
    content_->hide();
    column->addWidget(content_);

    const int pad = partsLook::cardPadding;
    // Top and right padding are four pixels smaller than the other two sides, where the header's
    // buttons lie and bring their own room around the icon.
    outer->addWidget(new VrexCard(body, {.padding = QMargins(pad, pad - 4, pad - 4, pad), .guardedTaps = false}, this));
}

void OptionSection::setTitle(const QString& title)
{
    // Kept besides the text widget because showHelp uses it as the dialog's title.
    title_ = title;
    titleText_->setText(title);
}

void OptionSection::setHelp(const QString& help) { help_ = help; }

void OptionSection::setInfoLabel(const QString& label) { info_->setLabel(label); }

// Adds a widget below the earlier ones and reveals the gap and the content area, which stay hidden
// until the first call.
void OptionSection::addContent(QWidget* content)
{
    contentLayout_->addWidget(content);
    gap_->show();
    content_->show();
}

// Sets the switch and the content together. Calling it again with the same value is harmless: the
// content part is skipped, so no second effect is created.
void OptionSection::setRandom(bool on)
{
    if (random_) random_->setOn(on);
    if (on == contentInert()) return;
    // Dimmed and inert: the setting is drawn for every route, so its controls would change nothing.
    if (on) {
        // A new effect is needed each time, since Qt gives the widget ownership of it and deletes
        // it on removal.
        dim_ = new QGraphicsOpacityEffect(content_);
        dim_->setOpacity(partsLook::dimmedOpacity);
        content_->setGraphicsEffect(dim_);
    } else {
        content_->setGraphicsEffect(nullptr);
        // setGraphicsEffect(nullptr) has just deleted the effect, so the pointer must be cleared
        // with it.
        dim_ = nullptr;
    }
    content_->setAttribute(Qt::WA_TransparentForMouseEvents, on);
    // Disabling also shuts out the keyboard, which the mouse attribute alone would not, and it is
    // the state contentInert reads back.
    content_->setEnabled(!on);
}

bool OptionSection::contentInert() const { return !content_->isEnabled(); }

// Title and help are read at the moment of the tap, so texts replaced after a language change show
// up in the next dialog. The dialog task is not awaited, as a tap handler has nothing to do with
// its result.
void OptionSection::showHelp()
{
    InfoDialogOptions options;
    options.title = title_;
    options.paragraphs = {help_};
    runUnawaited(showInfoDialog(std::move(options)));
}

}  // namespace vrex
