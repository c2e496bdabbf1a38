/*
 * Builds the look shared by search fields and the widget that draws it around a frameless
 * QLineEdit. vrexSearchDecoration takes colours, icons and texts from the theme and catalogue of a
 * widget's place; decoration() adds the field's own state and overrides, and both applyTheme and
 * paintEvent take their values from there. Text changes, typed or set by code, arrive through
 * QLineEdit's textChanged signal, which shows or hides the clear button and then calls the owner.
 * Focus changes of the inner input reach the painted outline through an event filter.
 */
#include "core/widgets/controls/SearchField.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/WidgetCatalogue.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

// The theme and catalogue are read at the call, so the result is a snapshot: after a change of
// either it has to be built again.
SearchDecoration vrexSearchDecoration(const QWidget* context, QString hint, std::function<void()> clear)
{
    const auto theme = themeOf(context);
    const AppColors& c = theme->colors;
    SearchDecoration d;
    d.hint = std::move(hint);
    d.hintColour = c.textMuted;
    d.textColour = c.textPrimary;
    d.searchIcon = glyphIcon(Glyph::search);
    d.iconColour = c.textSecondary;
    d.clear = std::move(clear);
    d.clearIcon = glyphIcon(Glyph::clear);
    d.clearTooltip = catalogueOrFallback(context)->wallSearchClear();
    d.fill = c.surface;
    d.border = c.border;
    d.borderWidth = 1;
    d.focusedBorder = brand::blue;
    d.focusedBorderWidth = 1.5;
    d.radius = 12;
    d.dense = true;
    return d;
}

VrexSearchField::VrexSearchField(QString hint, QWidget* parent) : QWidget(parent), hint_(std::move(hint))
{
    namespace m = searchFieldMetrics;
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(m::height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m::leadingPadding, 0, m::trailingPadding, 0);
    row->setSpacing(m::iconGap);
    auto* icon = new IconView(glyphIcon(Glyph::search), m::iconSize,
                              [](const AppTheme& theme) { return theme.colors.textSecondary; });
    row->addWidget(icon, 0, Qt::AlignVCenter);

    input_ = new QLineEdit;
    input_->setFrame(false);
    input_->setAttribute(Qt::WA_MacShowFocusRect, false);
    input_->setPlaceholderText(hint_);
    // The focus is the input's but the outline is this widget's, so the filter is what triggers a
    // repaint when the focus comes or goes.
    input_->installEventFilter(this);
    row->addWidget(input_, 1, Qt::AlignVCenter);

    auto* clearIcon = new IconView(glyphIcon(Glyph::clear), m::iconSize,
                                   [](const AppTheme& theme) { return theme.colors.textSecondary; });
    clearButton_ = new HitArea(clearIcon, [this] { clear(); }, QString(), m::clearSize);
    // The field starts empty and textChanged runs on a change, so the button has to be hidden
    // here.
    clearButton_->setVisible(false);
    row->addWidget(clearButton_, 0, Qt::AlignVCenter);

    setFocusProxy(input_);
    setFocusPolicy(Qt::StrongFocus);
    connect(input_, &QLineEdit::textChanged, this, [this](const QString& text) { textChanged(text); });
    connect(input_, &QLineEdit::returnPressed, this, [this] {
        if (onSubmitted_) onSubmitted_(input_->text());
    });
    watchTheme(this, [this](const AppTheme&) { applyTheme(); });
}

QString VrexSearchField::text() const
{
    return input_->text();
}

void VrexSearchField::setText(const QString& text)
{
    // QLineEdit emits textChanged when the text differs, so onChanged_ also hears of texts set by
    // code; setting the same text again calls nothing.
    input_->setText(text);
}

void VrexSearchField::setHint(const QString& hint)
{
    hint_ = hint;
    input_->setPlaceholderText(hint_);
}

void VrexSearchField::setClearTooltip(TooltipOf tooltip)
{
    clearTooltipOf_ = std::move(tooltip);
    applyTheme();
}

void VrexSearchField::clear()
{
    // The owner hears of this through the textChanged signal, which also hides the button, so
    // onChanged_ is not called here.
    input_->clear();
    input_->setFocus(Qt::OtherFocusReason);
}

void VrexSearchField::setFillOf(std::function<QColor(const AppTheme&)> fill)
{
    fillOf_ = std::move(fill);
    // A repaint is enough: paintEvent asks decoration() for the fill each time.
    update();
}

HitArea* VrexSearchField::clearButton() const
{
    return input_->text().isEmpty() ? nullptr : clearButton_;
}

SearchDecoration VrexSearchField::decoration() const
{
    std::function<void()> clearAction;
    if (!input_->text().isEmpty()) {
        // The const_cast is needed because clear() changes the field while this method is const.
        // The action holds a bare pointer, so a decoration kept by a caller must not be used to
        // clear after the field is gone.
        clearAction = [self = const_cast<VrexSearchField*>(this)] { self->clear(); };
    }
    SearchDecoration d = vrexSearchDecoration(this, hint_, std::move(clearAction));
    if (clearTooltipOf_) d.clearTooltip = clearTooltipOf_(*catalogueOrFallback(this));
    if (fillOf_) d.fill = fillOf_(*themeOf(this));
    return d;
}

bool VrexSearchField::isFocused() const
{
    return input_->hasFocus();
}

void VrexSearchField::textChanged(const QString& text)
{
    clearButton_->setVisible(!text.isEmpty());
    if (onChanged_) onChanged_(text);
}

void VrexSearchField::applyTheme()
{
    const SearchDecoration d = decoration();
    QPalette palette = input_->palette();
    // The input's own background must be transparent, or it would cover the rounded fill painted
    // by this widget.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Text, d.textColour);
    palette.setColor(QPalette::PlaceholderText, d.hintColour);
    palette.setColor(QPalette::Highlight, withOpacity(brand::blue, 0.35));
    palette.setColor(QPalette::HighlightedText, d.textColour);
    input_->setPalette(palette);
    QFont font = input_->font();
    font.setPixelSize(searchFieldMetrics::textSize);
    input_->setFont(font);
    clearButton_->setToolTip(d.clearTooltip);
    clearButton_->setAccessibleName(d.clearTooltip);
    input_->setAccessibleName(d.hint);
    update();
}

void VrexSearchField::paintEvent(QPaintEvent*)
{
    const SearchDecoration d = decoration();
    const bool focused = isFocused();
    const double width = focused ? d.focusedBorderWidth : d.borderWidth;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the box moves in by half the width: at 1.5 px by 0.75 on
    // each side. Without that the outline would be cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QPainterPath path;
    path.addRoundedRect(box, d.radius, d.radius);
    painter.fillPath(path, d.fill);
    painter.setPen(QPen(focused ? d.focusedBorder : d.border, width));
    painter.drawPath(path);
}

bool VrexSearchField::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the input handles the event, but update() only schedules the paint,
    // which then reads the new focus state.
    if (watched == input_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
    return QWidget::eventFilter(watched, event);
}

bool VrexSearchField::event(QEvent* event)
{
    // The catalogue of the place is known once the field is placed.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) applyTheme();
    return QWidget::event(event);
}

}  // namespace vrex
