/*
 * Draws the frame of a text field while the field itself shows only its text. The theme callback
 * pushes colours and font into the field. Focus events caught by the filter and changes through
 * setError() only schedule a repaint, and paintEvent() then chooses the border from the state of
 * that moment.
 */
#include "core/widgets/InputFieldBox.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/KitScrollBars.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QPalette>

namespace vrex {

// The field must not be null, since it is used at once. The box keeps a plain pointer to it and
// never deletes it.
InputFieldBox::InputFieldBox(QWidget* field, QWidget* parent) : QWidget(parent), field_(field)
{
    setAttribute(Qt::WA_TranslucentBackground);
    field_->installEventFilter(this);
    // A field of several lines scrolls within the box with the kit's bar.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(field_)) useKitScrollBars(area);
    watchTheme(this, [this](const AppTheme& theme) {
        QPalette palette = field_->palette();
        // A transparent base lets the fill painted by the box show through the field.
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, theme.colors.textPrimary);
        palette.setColor(QPalette::PlaceholderText, theme.input.hint.color);
        palette.setColor(QPalette::Highlight, withOpacity(brand::blue, 0.3));
        palette.setColor(QPalette::HighlightedText, theme.colors.textPrimary);
        field_->setPalette(palette);
        field_->setFont(theme.input.hint.font());
        update();
    });
}

void InputFieldBox::setError(bool error)
{
    if (error == error_) return;
    error_ = error;
    update();
}

bool InputFieldBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
    return QWidget::eventFilter(watched, event);
}

// Error wins over focus, so a focused field in error keeps the error border.
void InputFieldBox::paintEvent(QPaintEvent*)
{
    const InputStyle s = themeOf(this)->input;
    QColor border = s.border;
    double width = s.borderWidth;
    if (error_) {
        border = s.errorBorder;
        width = s.errorBorderWidth;
    } else if (field_->hasFocus()) {
        border = s.focusedBorder;
        width = s.focusedBorderWidth;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, width));
    painter.setBrush(s.fill);
    // The pen is centred on the outline, so half its width is taken off each side: a 2 px border
    // moves in by 1 px and is not clipped.
    const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.drawRoundedRect(box, s.radius, s.radius);
}

}  // namespace vrex
