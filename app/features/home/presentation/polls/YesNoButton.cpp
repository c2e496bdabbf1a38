/*
 * Lays out an icon and a label as a centred pair over a frame it paints itself. The primary flag,
 * fixed at construction, picks the colours, and the base class's held state serves as busy. Frame,
 * icon and label take their colours from the same small colour methods, which look up the theme on
 * each call, so a change of state needs only repaints.
 */
#include "features/home/presentation/polls/YesNoButton.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextFit.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace yesNoSize = yesNoButtonMetrics;

YesNoButton::YesNoButton(QString label, QIcon icon, bool primary, std::function<void()> onTap, QWidget* parent)
    : PollAnswerButton(std::move(label), QAccessible::Button, false, std::move(onTap), yesNoSize::minHeight,
                       yesNoSize::ringRadius, parent),
      primary_(primary)
{
    // Lets the button take up spare width, so buttons side by side in a layout can share it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(yesNoSize::paddingH, yesNoSize::paddingV, yesNoSize::paddingH, yesNoSize::paddingV);
    row->setSpacing(yesNoSize::gap);
    // This stretch and the equal one after the label keep icon and text together in the middle.
    row->addStretch(1);
    icon_ = new IconView(std::move(icon), yesNoSize::iconSize, [this](const AppTheme&) { return contentColour(); });
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    // Takes its colour from contentColour, as the icon does, so the two dim together.
    text_ = new StyledText(this->label(), [this](const AppTheme& t) {
        return t.text.labelLarge.withWeight(700).withColor(contentColour());
    });
    text_->setObjectName(QStringLiteral("pollYesNoLabel"));
    text_->setMaxLines(2);
    allowElide(text_);  // a long label ends in "…" after two lines
    text_->setAlignment(Qt::AlignHCenter);
    text_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(text_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    setContent(content, text_);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// Icon and label are separate widgets with colours that depend on busy, so each is asked to
// repaint; the button's own repaint drops or restores the hover and press tint. If setHeld returns
// false, nothing is repainted.
void YesNoButton::setBusy(bool busy)
{
    if (!setHeld(busy)) return;
    icon_->update();
    text_->update();
    update();
}

QColor YesNoButton::fillColour() const
{
    const AppTheme& t = *themeOf(this);
    return primary_ ? withOpacity(t.colors.accent, yesNoSize::primaryFill) : t.colors.background;
}

QColor YesNoButton::borderColour() const
{
    const AppTheme& t = *themeOf(this);
    return primary_ ? withOpacity(t.colors.accent, yesNoSize::primaryBorder) : t.colors.border;
}

// Dimming multiplies the colour's own alpha instead of replacing it: an opaque colour goes to 0.6,
// and one at 0.5 goes to 0.3.
QColor YesNoButton::contentColour() const
{
    const AppTheme& t = *themeOf(this);
    const QColor colour = primary_ ? t.colors.accent : t.colors.textPrimary;
    return busy() ? withOpacity(colour, colour.alphaF() * yesNoSize::busyOpacity) : colour;
}

void YesNoButton::paintEvent(QPaintEvent*)
{
    const AppTheme& t = *themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half the 1 px pen width, so the border lies wholly inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(borderColour(), 1));
    p.setBrush(fillColour());
    p.drawRoundedRect(box, yesNoSize::radius, yesNoSize::radius);
    // The tint is a second shape over the fill. Pressed wins over hovered, as a button under the
    // mouse is usually both, and a busy button shows neither.
    if (!busy() && (isPressed() || isHovered())) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(t.colors.accent, isPressed() ? yesNoSize::pressedInk : yesNoSize::hoveredInk));
        p.drawRoundedRect(box, yesNoSize::radius, yesNoSize::radius);
    }
}

}  // namespace vrex
