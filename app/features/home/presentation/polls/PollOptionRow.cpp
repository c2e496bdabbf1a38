/*
 * Draws a choice row's frame and its radio or check mark by hand, while a child text widget shows
 * the label. The chosen flag drives all of it: setChosen stores it, then renews the text style,
 * the accessibility state and the painting, and paintEvent reads the flag again on each repaint.
 * Locking goes through the base class's held state and affects the painting only by taking away
 * the hover tint. The row doesn't change its own choice on a tap; its owner has to call setChosen.
 */
#include "features/home/presentation/polls/PollOptionRow.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace optionRowSize = pollOptionRowMetrics;

PollOptionRow::PollOptionRow(QString label, bool radio, std::function<void()> onTap, QWidget* parent)
    : PollAnswerButton(std::move(label), radio ? QAccessible::RadioButton : QAccessible::CheckBox, true, std::move(onTap),
                       optionRowSize::minHeight, optionRowSize::ringRadius, parent),
      radio_(radio)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    // The left margin keeps the text clear of the painted mark, which is no widget and so takes no
    // room in the layout: 14 + 20 + 12 = 46 px.
    row->setContentsMargins(optionRowSize::paddingH + optionRowSize::markSize + optionRowSize::gap,
                            optionRowSize::paddingV, optionRowSize::paddingH, optionRowSize::paddingV);
    // Reads the label back from the base class because the parameter of the same name has already
    // been moved from.
    text_ = new StyledText(this->label(), [this](const AppTheme& t) {
        return t.text.bodyMedium.withWeight(chosen_ ? 600 : 400)
            .withColor(chosen_ ? t.colors.accent : t.colors.textPrimary);
    });
    row->addWidget(text_, 1, Qt::AlignVCenter);
    setContent(content, text_);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void PollOptionRow::setChosen(bool chosen)
{
    // An unchanged flag returns early, so screen readers get no event when nothing changed.
    if (chosen == chosen_) return;
    chosen_ = chosen;
    setAccessibleChecked(chosen);
    // Must stay the same as the style in the constructor, and comes after chosen_ is set because
    // the function reads that flag.
    text_->setStyleOf([this](const AppTheme& t) {
        return t.text.bodyMedium.withWeight(chosen_ ? 600 : 400)
            .withColor(chosen_ ? t.colors.accent : t.colors.textPrimary);
    });
    // In a state change event the set bit names which state changed, not its new value, so checked
    // is true here even when the row is being unchosen.
    QAccessible::State state;
    state.checked = true;
    QAccessibleStateChangeEvent event(this, state);
    QAccessible::updateAccessibility(&event);
    update();
}

void PollOptionRow::setLocked(bool locked)
{
    if (setHeld(locked)) update();
}

// Centres the mark vertically on the current height: a 46 px row puts it at y = (46 - 20) / 2 =
// 13, and a taller row with wrapped text moves it down.
QRectF PollOptionRow::markRect() const
{
    const double size = optionRowSize::markSize;
    return QRectF(optionRowSize::paddingH, (height() - size) / 2.0, size, size);
}

void PollOptionRow::paintEvent(QPaintEvent*)
{
    const AppTheme& t = *themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so the 1 px border falls on whole pixels and isn't cut off at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor accent = t.colors.accent;
    p.setPen(QPen(chosen_ ? withOpacity(accent, optionRowSize::chosenBorder) : t.colors.border, 1));
    p.setBrush(chosen_ ? withOpacity(accent, optionRowSize::chosenFill) : t.colors.background);
    p.drawRoundedRect(box, optionRowSize::radius, optionRowSize::radius);
    if (!locked() && !chosen_ && (isHovered() || isPressed())) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(accent, optionRowSize::hoveredInk));
        p.drawRoundedRect(box, optionRowSize::radius, optionRowSize::radius);
    }

    const QColor markColour = chosen_ ? accent : t.colors.textMuted;
    // A pen draws half its width on each side of the path. Moving the path in by 1 px keeps the 2
    // px stroke inside the 20 px mark, leaving an 18 px path.
    const double inset = optionRowSize::markStroke / 2.0;
    const QRectF mark = markRect().adjusted(inset, inset, -inset, -inset);
    if (radio_) {
        p.setPen(QPen(markColour, optionRowSize::markStroke));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(mark);
        if (chosen_) {
            p.setPen(Qt::NoPen);
            p.setBrush(markColour);
            // The dot is half of the inset circle: 18 * 0.5 = 9 px.
            const double dot = mark.width() * optionRowSize::dotShare;
            p.drawEllipse(QRectF(mark.center().x() - dot / 2, mark.center().y() - dot / 2, dot, dot));
        }
    } else if (chosen_) {
        p.setPen(Qt::NoPen);
        p.setBrush(markColour);
        // The filled box has no stroke, so the inset is undone to give it the same 20 px outer
        // size as the empty one.
        p.drawRoundedRect(mark.adjusted(-inset, -inset, inset, inset), optionRowSize::boxRadius, optionRowSize::boxRadius);
        paintGlyph(p, mark.adjusted(1, 1, -1, -1), Glyph::check, t.colors.surface);
    } else {
        p.setPen(QPen(markColour, optionRowSize::markStroke));
        p.setBrush(Qt::NoBrush);
        // The path's radius is smaller by the inset, 5 - 1 = 4, so the stroke's outer edge has the
        // same rounding as the filled box.
        p.drawRoundedRect(mark, optionRowSize::boxRadius - inset, optionRowSize::boxRadius - inset);
    }
}

}  // namespace vrex
