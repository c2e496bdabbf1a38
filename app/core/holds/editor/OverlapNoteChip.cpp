/*
 * Shows a clickable note whose count and shown state are set from outside. The shown state acts in
 * two ways: the icon changes colour at once, while fill and border follow tint_ between 0 and 1
 * and are repainted as it changes. The text comes from the message catalogue and is rebuilt for a
 * new count, language or parent. Size and height for a width come from the inner layout of icon
 * and label.
 */
#include "core/holds/editor/OverlapNoteChip.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/editor/EditorIcons.h"
#include "core/localization/Localization.h"
#include "core/theme/AppTheme.h"
#include "core/theme/LookColours.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace {

// Mixes channel by channel, t = 0 giving from and t = 1 giving to. Alpha is mixed as well: halfway
// from an opaque colour to one of alpha 0.10 it is 0.55.
QColor overlapChipMix(const QColor& from, const QColor& to, double t)
{
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
                            float(mix(from.blueF(), to.blueF())), float(mix(from.alphaF(), to.alphaF())));
}

}  // namespace

OverlapNoteChip::OverlapNoteChip(int count, bool shown, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), count_(count), shown_(shown)
{
    using namespace overlapNoteChipMetrics;
    setRingRadius(radius);
    auto* row = new QWidget;
    // Without this the row would lie over the chip and take the clicks meant for it.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(paddingH, paddingV, paddingH, paddingV);
    layout->setSpacing(gap);
    // The function reads shown_ when it runs, so a later change needs only a repaint and no new
    // icon.
    icon_ = new IconView(editorLayersIcon(), iconSize, [this](const AppTheme& theme) {
        return shown_ ? holdMarks::overlap : theme.colors.textSecondary;
    });
    label_ = new StyledText(QString(), [](const AppTheme& theme) {
        TextStyle style;
        style.size = textSize;
        style.weight = textWeight;
        style.lineHeight = lineHeight;
        style.color = theme.colors.textPrimary;
        return style;
    });
    layout->addWidget(icon_, 0, Qt::AlignVCenter);
    layout->addWidget(label_, 1);
    setChild(row);
    setOnTap(std::move(onTap));
    // Set straight to the end value, so a chip built as shown starts out tinted instead of fading
    // in.
    tint_.setValue(shown ? 1 : 0);
    tintListener_ = tint_.addListener([this] { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
    // The label was created empty and gets its first text here.
    relabel();
}

void OverlapNoteChip::setCount(int count)
{
    if (count == count_) return;
    count_ = count;
    relabel();
}

void OverlapNoteChip::setShown(bool shown)
{
    // A repeated state must not start the fade again.
    if (shown == shown_) return;
    shown_ = shown;
    if (shown) {
        tint_.forward();
    } else {
        tint_.reverse();
    }
    recolour();
}

QString OverlapNoteChip::text() const
{
    return label_->text();
}

void OverlapNoteChip::relabel()
{
    // l10nOf is asked only when catalogueOf finds nothing for this widget.
    auto catalogue = catalogueOf(this);
    if (!catalogue) catalogue = l10nOf(this);
    label_->setText(catalogue->holdOverlapNote(count_));
    // Another text can need another size, so the surrounding layout has to ask again.
    updateGeometry();
}

void OverlapNoteChip::recolour()
{
    icon_->update();
    update();
}

QColor OverlapNoteChip::fillColour() const
{
    QColor tinted = holdMarks::overlap;
    tinted.setAlphaF(float(overlapNoteChipMetrics::shownFill));
    return overlapChipMix(colorsOf(this).surface, tinted, tint_.value());
}

QColor OverlapNoteChip::borderColour() const
{
    return overlapChipMix(colorsOf(this).border, holdMarks::overlap, tint_.value());
}

int OverlapNoteChip::heightForWidth(int width) const
{
    // The layout's total counts its margins too, so the padding around the text is included.
    return layout() ? layout()->totalHeightForWidth(width) : KeyTapDetector::heightForWidth(width);
}

QSize OverlapNoteChip::sizeHint() const
{
    return layout() ? layout()->totalSizeHint() : KeyTapDetector::sizeHint();
}

void OverlapNoteChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path. Drawn on the widget's own edge, half of the border would be
    // cut off, so the shape moves in by half its width.
    const double half = overlapNoteChipMetrics::borderWidth / 2;
    const QRectF shape = QRectF(rect()).adjusted(half, half, -half, -half);
    painter.setPen(QPen(borderColour(), overlapNoteChipMetrics::borderWidth));
    painter.setBrush(fillColour());
    painter.drawRoundedRect(shape, overlapNoteChipMetrics::radius, overlapNoteChipMetrics::radius);
}

void OverlapNoteChip::changeEvent(QEvent* event)
{
    KeyTapDetector::changeEvent(event);
    // The catalogue is looked up through this widget, so a new parent can lead to a different one.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange) relabel();
}

}  // namespace vrex
