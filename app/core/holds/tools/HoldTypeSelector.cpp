/*
 * Builds one chip per hold type, arranges the chips as wrapped lines, a compact row or a scrolling
 * strip, and keeps their labels and selection current. A tap goes from the chip to onChanged and
 * changes nothing here; the highlight moves when setSelected is called. Labels live in labels_,
 * which the chips' paint callbacks read by type index, so relabel can change the text without
 * rebuilding a chip. The constructor fills chips_ before it calls relabel and setSelected, because
 * both index into it.
 */
#include "core/holds/tools/HoldTypeSelector.h"

#include "core/holds/tools/HoldChoiceChip.h"
#include "core/theme/ThemeScope.h"
#include "app/l10n/AppLocalizations.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/routes/HoldTypeLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace {

// The weight depends on the selection, so the same label takes more room when selected; relabel
// allows for this when it sets the widths.
QFont holdTypeChipFont(bool selected)
{
    QFont font;
    font.setPixelSize(holdTypeSelectorMetrics::labelSize);
    font.setWeight(selected ? QFont::Bold : QFont::Medium);
    return font;
}

}  // namespace

HoldTypeSelector::HoldTypeSelector(HoldTypeSelectorOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options))
{
    using namespace holdTypeSelectorMetrics;
    setObjectName(QStringLiteral("HoldTypeSelector"));
    const bool compact = options_.compact;
    // The slots exist before any chip does, because relabel and the paint callbacks index labels_
    // directly.
    labels_.resize(kHoldTypes.size());
    for (HoldType type : kHoldTypes) {
        const QColor colour = argb(holdTypeArgb(type));
        const size_t index = static_cast<size_t>(holdTypeIndex(type));
        // This first width leaves out the text: 12 * 2 + 8 + 6 = 38 px. relabel adds the label's
        // width.
        const QSize size(padding * 2 + dot + dotGap, chipHeight);
        auto lookOf = [colour, compact](const HoldChoiceChip& chip, bool selected) {
            const AppColors colours = colorsOf(&chip);
            HoldChipLook look;
            if (selected) {
                // Compact chips get an opaque mix of surface and type colour, so what lies behind
                // them does not show through; the others use a translucent tint.
                look.fill = compact ? lerpColor(colours.surface, colour, selectedTint) : withOpacity(colour, selectedTint);
                look.border = colour;
                look.borderWidth = 2;
                look.text = colour;
            } else {
                look.fill = compact ? colours.surface : QColor(Qt::transparent);
                look.border = colours.border;
                look.borderWidth = 1;
                look.text = colours.textSecondary;
            }
            return look;
        };
        // The callback captures the index and not the text, so a repaint after relabel draws the
        // new label. It also captures this, so the chips must not outlive the selector; they are
        // its children.
        auto paintContent = [this, colour, index](QPainter& painter, const QRectF& box, const HoldChipLook& look, bool selected) {
            // The dot's centre lies 12 + 4 = 16 px from the left edge, and the text starts at 12 +
            // 8 + 6 = 26 px.
            const QPointF centre(box.left() + padding + dot / 2.0, box.center().y());
            painter.setPen(QPen(colour, dotRing));
            painter.setBrush(withOpacity(colour, dotFill));
            painter.drawEllipse(centre, dot / 2.0, dot / 2.0);
            painter.setPen(look.text);
            painter.setFont(holdTypeChipFont(selected));
            painter.drawText(QRectF(box.left() + padding + dot + dotGap, box.top(), box.width(), box.height()),
                             Qt::AlignVCenter | Qt::AlignLeft, labels_[index]);
        };
        auto* chip = new HoldChoiceChip(size, radius, lookOf, paintContent, this);
        chip->setObjectName(QStringLiteral("holdType_") + holdTypeName(type));
        chip->setOnTap([this, type] {
            if (options_.onChanged) options_.onChanged(type);
        });
        // Chips are stored in the order of kHoldTypes but fetched by holdTypeIndex, so the two
        // orders must agree.
        chips_.push_back(chip);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    // wrap is tested first, so it wins when compact is set as well.
    if (options_.wrap) {
        std::vector<QWidget*> items(chips_.begin(), chips_.end());
        wrapRow_ = new WrapRow(items, gap, gap, this);
        layout->addWidget(wrapRow_);
        linkHoldChips(chips_);
    } else if (options_.compact) {
        for (HoldChoiceChip* chip : chips_) layout->addWidget(chip);
        linkHoldChips(chips_);
    } else {
        auto* strip = new HoldChipStrip(chips_, stripHeight, gap, this);
        layout->addWidget(strip);
        linkHoldChips(chips_, strip);
    }
    relabel();
    setSelected(options_.selected);
}

void HoldTypeSelector::relabel()
{
    using namespace holdTypeSelectorMetrics;
    const auto catalogue = catalogueOrFallback(this);
    // Widths are measured in the bold font of a selected chip, so selecting one neither clips its
    // label nor shifts its neighbours.
    const QFontMetrics metrics(holdTypeChipFont(true));
    for (HoldType type : kHoldTypes) {
        const size_t index = static_cast<size_t>(holdTypeIndex(type));
        const QString label = localizedLabel(type, *catalogue);
        // Unchanged labels are skipped, which makes the repeated calls on show cheap. An empty
        // label still goes through, since the slots start empty and the chip needs its width set.
        if (label == labels_[index] && !label.isEmpty()) continue;
        labels_[index] = label;
        HoldChoiceChip* each = chips_[index];
        each->setAccessibleName(label);
        each->setFixedWidth(padding * 2 + dot + dotGap + metrics.horizontalAdvance(label));
        each->update();
    }
    updateGeometry();
}

void HoldTypeSelector::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange) relabel();
}

void HoldTypeSelector::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Wrapped chips take as many lines as the width needs; the layouts around see it as a minimum.
    if (wrapRow_) setMinimumHeight(wrapRow_->heightForWidth(width()));
}

void HoldTypeSelector::showEvent(QShowEvent* event)
{
    // Labels and widths are refreshed before the base class handles the show event.
    relabel();
    QWidget::showEvent(event);
}

void HoldTypeSelector::setSelected(HoldType type)
{
    options_.selected = type;
    for (HoldType each : kHoldTypes) chip(each)->setSelected(each == type);
}

}  // namespace vrex
