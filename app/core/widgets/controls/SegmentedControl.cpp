/*
 * Draws a row, or wrapping lines, of choices and reports taps on them, leaving the selection to
 * the owner. SegmentedControl builds one Segment for each item, and all share one immutable style.
 * A tap goes through choose to the owner's callback; the owner answers with setSelected, which
 * passes the new state and the decision to animate to every segment. Each segment then runs its
 * own animation from 0 to 1 or back, and its paint derives colours and weight from that amount. A
 * change of label or weight alters size hints, so the layout has to be told afterwards.
 */
#include "core/widgets/controls/SegmentedControl.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/TextFit.h"
#include "platform/motion/Curves.h"
#include "platform/scopes/ReducedMotion.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// A segment is one button with its label and selected state.
class SegmentAccessible final : public QAccessibleWidget {
public:
    explicit SegmentAccessible(Segment* segment) : QAccessibleWidget(segment, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        // The name is read from the segment at each request, so a label changed later is reported
        // without further work.
        if (kind == QAccessible::Name) return segment()->label();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.checkable = true;
        // Both pairs are filled in because a segment is reported as a button that can be checked
        // and as a choice that can be selected.
        s.checked = segment()->isSelected();
        s.selectable = true;
        s.selected = segment()->isSelected();
        return s;
    }
    // The label and icon are painted, not widgets, so the segment is a leaf for assistive
    // technology.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    Segment* segment() const { return static_cast<Segment*>(widget()); }
};

QAccessibleInterface* segmentAccessible(const QString& key, QObject* object)
{
    // Qt passes the class name of the object, namespace included. For other classes the null
    // result lets Qt ask its remaining factories.
    if (key == QLatin1String("vrex::Segment")) {
        if (auto* segment = qobject_cast<Segment*>(object)) return new SegmentAccessible(segment);
    }
    return nullptr;
}

}  // namespace

// ---- Segment

Segment::Segment(SegmentedItem item, std::shared_ptr<const SegmentedControlStyle> style, QWidget* parent)
    : KeyTapDetector(parent), item_(std::move(item)), style_(std::move(style)), animation_(style_->changeDuration)
{
    // The factory is global to the process, so the static initialiser installs it with the first
    // segment and later ones skip it.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&segmentAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    if (!item_.objectName.isEmpty()) setObjectName(item_.objectName);
    setAccessibleName(item_.label);
    setCursor(Qt::PointingHandCursor);
    setRingRadius(style_->radius);
    // With stretch the layout decides the width and only the height is fixed; otherwise
    // refreshSize pins both to the size hint.
    if (style_->stretch) setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    animationListener_ = animation_.addListener([this] {
        update();
        // The frame may paint under the segments as they change (a shadow of the selected fill).
        if (auto* control = qobject_cast<SegmentedControl*>(parentWidget())) control->update();
    });
    watchTheme(this, [this](const AppTheme&) {
        refreshSize();
        update();
    });
}

void Segment::setLabel(const QString& label)
{
    item_.label = label;
    setAccessibleName(label);
    refreshSize();
    update();
}

double Segment::selection() const
{
    const double value = animation_.value();
    // Forward and backward runs both start fast and end slowly: going back, the curve is applied
    // to the distance already covered, 1 - value, and the result is turned round again. At rest
    // the ends stay 0 and 1.
    if (!style_->easeOut) return value;
    // The controller runs linearly; the ease-out cubic shapes it in both directions.
    return animation_.isReversing() ? 1.0 - motion::curves::easeOutCubic(1.0 - value)
                                    : motion::curves::easeOutCubic(value);
}

void Segment::setSelected(bool selected, bool animate)
{
    const bool changed = selected != selected_;
    selected_ = selected;
    if (!animate) {
        // A running animation has to stop first, or its next frame would overwrite the value set
        // here.
        animation_.stop();
        animation_.setValue(selected ? 1 : 0);
    } else if (selected) {
        animation_.forward();
    } else {
        animation_.reverse();
    }
    if (!style_->widthAtSelectedWeight) refreshSize();  // the bold label is wider
    update();
    if (changed && QAccessible::isActive()) {
        QAccessible::State state;
        // The event carries which flags changed, not their new values, so both are set for a
        // deselection too. The reader then asks SegmentAccessible::state for the values.
        state.checked = true;
        state.selected = true;
        QAccessibleStateChangeEvent event(this, state);
        QAccessible::updateAccessibility(&event);
    }
}

TextStyle Segment::labelStyle(const AppTheme& theme) const
{
    return style_->label(theme);
}

void Segment::refreshSize()
{
    if (style_->stretch) {
        setFixedHeight(sizeHint().height());
        updateGeometry();  // what the label needs of the shared width
    } else {
        // A fixed size keeps the layout from stretching or squeezing the segment, so it must be
        // set anew whenever the label, the font or the weight changes the hint.
        updateGeometry();
        setFixedSize(sizeHint());
    }
}

QSize Segment::sizeHint() const
{
    const SegmentedControlStyle& st = *style_;
    const TextStyle base = labelStyle(*themeOf(this));
    // The width is measured in the bold font for the selected segment, or for every segment with
    // widthAtSelectedWeight, which keeps the neighbours still when the selection moves.
    const QFontMetricsF metrics(base.withWeight(st.widthAtSelectedWeight || selected_ ? st.selectedWeight : st.weight).font());
    // The height uses the selected weight in either state, so selecting does not change it. A line
    // of 17.3 px with paddingY 6 gives 18 + 12 = 30.
    const int height = st.height > 0
                           ? st.height
                           : static_cast<int>(std::ceil(
                                 QFontMetricsF(base.withWeight(st.selectedWeight).font()).height())) + 2 * st.paddingY;
    // Segments that share the width take equal parts of it where their labels fit them: the row
    // gives a stretching segment its hint while there is room, and shares the rest.
    const int iconRoom = item_.glyph ? st.iconSize + st.iconGap : 0;
    // Rounding up keeps a fractional advance from cutting the label: 40.2 counts as 41, and with
    // paddingX 12, a 16 px icon and a gap of 6 the width is 24 + 22 + 41 = 87.
    const int text = static_cast<int>(std::ceil(metrics.horizontalAdvance(item_.label)));
    return {2 * st.paddingX + iconRoom + text, height};
}

QSize Segment::minimumSizeHint() const
{
    // A window is never held wider by a shared row: below its label the segment elides it.
    if (style_->stretch) return {0, sizeHint().height()};
    return sizeHint();
}

void Segment::paintEvent(QPaintEvent*)
{
    const SegmentedControlStyle& st = *style_;
    const auto theme = themeOf(this);
    const double t = selection();
    const SegmentColours colours = st.colours ? st.colours(*theme, t, isHovered()) : SegmentColours{};
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const bool bordered = st.borderWidth > 0;
    if (colours.fill.alpha() > 0 || (bordered && colours.border.alpha() > 0)) {
        // The pen is centred on the outline, so half its width is taken off each side to keep the
        // border inside the widget.
        const double inset = bordered ? st.borderWidth / 2 : 0;
        painter.setPen(bordered ? QPen(colours.border, st.borderWidth) : QPen(Qt::NoPen));
        painter.setBrush(colours.fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), st.radius, st.radius);
    }

    // A weight cannot fade as colours do, so it switches once, at half of the eased selection
    // amount.
    const QFont font = labelStyle(*theme).withWeight(t >= 0.5 ? st.selectedWeight : st.weight).font();
    const QColor iconColour = colours.icon.value_or(colours.content);
    if (st.content == SegmentedControlStyle::Content::leading) {
        double textX = st.paddingX;
        if (item_.glyph) {
            const QRectF iconBox(st.paddingX, (height() - st.iconSize) / 2.0, st.iconSize, st.iconSize);
            paintGlyph(painter, iconBox, *item_.glyph, iconColour);
            // With paddingX 10, a 16 px icon and a gap of 6, the icon ends at 26 and the label
            // starts at 32. Without an icon it starts at the padding.
            textX = iconBox.right() + st.iconGap;
        }
        painter.setFont(font);
        painter.setPen(colours.content);
        painter.drawText(QRectF(textX, 0, width() - textX, height()), Qt::AlignVCenter | Qt::AlignLeft, item_.label);
        return;
    }
    // Centred: icon and label as one block, the label elided within the padding.
    const QFontMetricsF metrics(font);
    const double iconRoom = item_.glyph ? st.iconSize + st.iconGap : 0;
    // Width 120, paddingX 10 and 20 px for icon and gap leave 80 for the label. A label 50 wide
    // makes a block of 70, so the icon starts at 25 and the text at 45.
    const double available = width() - 2.0 * st.paddingX - iconRoom;
    const QString text = fitText(this, metrics, item_.label, available);
    const double left = (width() - (iconRoom + metrics.horizontalAdvance(text))) / 2;
    if (item_.glyph) {
        paintGlyph(painter, QRectF(left, (height() - st.iconSize) / 2.0, st.iconSize, st.iconSize), *item_.glyph,
                   iconColour);
    }
    painter.setFont(font);
    painter.setPen(colours.content);
    // The rectangle runs past the right edge, which does no harm: the text is aligned left and
    // already fitted.
    painter.drawText(QRectF(left + iconRoom, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text);
}

// ---- SegmentedControl

SegmentedControl::SegmentedControl(std::vector<SegmentedItem> items, Style style, QWidget* parent)
    : QWidget(parent), style_(std::make_shared<const Style>(std::move(style)))
{
    const Style& st = *style_;
    std::vector<QWidget*> widgets;
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* segment = new Segment(std::move(items[i]), style_, this);
        // The index is captured by value, since the loop variable is gone when the tap comes.
        segment->setOnTap([this, index = static_cast<int>(i)] { choose(index); });
        segments_.push_back(segment);
        widgets.push_back(segment);
    }
    const int pad = st.framePadding;
    // The margins lie outside the frame and framePadding inside it, and the layout needs their
    // sum: a margin of 4 and a padding of 3 put the segments 7 px in.
    const QMargins inset = st.margins + QMargins(pad, pad, pad, pad);
    if (st.wrap) {
        wrapRow_ = new WrapRow(std::move(widgets), st.gap, st.gap, this);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(inset);
        box->setSpacing(0);
        box->addWidget(wrapRow_);
    } else {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(inset);
        row->setSpacing(st.gap);
        // No stretch factor: the layout then gives each expanding segment at least its hint while
        // there is room, and equal widths where the hints fit them.
        for (Segment* segment : segments_) row->addWidget(segment);
        if (!st.stretch) setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The Tab key follows the order of the items, also when they wrap onto several lines.
    for (std::size_t i = 1; i < segments_.size(); ++i) setTabOrder(segments_[i - 1], segments_[i]);
    for (Segment* segment : segments_) segment->refreshSize();
    watchTheme(this, [this](const AppTheme&) { update(); });
}

SegmentedControl::~SegmentedControl() = default;

void SegmentedControl::setSelected(std::optional<int> index)
{
    // At once the first time, while hidden and with reduced motion; else as the style animates.
    const bool animate = selected_.has_value() && style_->changeDuration.count() > 0 && isVisible() &&
                         !scopes::ReducedMotion::enabled();
    // This must follow the animate decision, which needs to know whether there was a selection
    // before.
    selected_ = index;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        // An empty index deselects every segment, and so does one that matches no segment.
        segments_[i]->setSelected(index && *index == static_cast<int>(i), animate);
    }
    // Segment widths may have changed with the weight, so whichever widget holds them reports a
    // new hint.
    if (wrapRow_) wrapRow_->updateGeometry();
    else updateGeometry();
    update();
}

void SegmentedControl::setLabel(int index, const QString& label)
{
    // segment() uses a checked access, so an index out of range throws std::out_of_range here.
    segment(index)->setLabel(label);
    if (wrapRow_) wrapRow_->updateGeometry();
    else updateGeometry();
}

void SegmentedControl::choose(int index)
{
    // The selection is left as it is: until the owner calls setSelected, the tapped segment keeps
    // its old look.
    if (onChoose_) onChoose_(index);
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    if (!style_->paintFrame) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Qt paints a parent before its children, so the frame ends up behind the segments.
    style_->paintFrame(painter, *this);
}

}  // namespace vrex
