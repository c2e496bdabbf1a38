/*
 * Turns a photo count into a strip of numbered chips and keeps one of them marked as selected. The
 * constructor and setCount go through rebuild, which replaces the whole strip, while setCurrent
 * only changes the selected state of the chips already there. A tap is passed to onSelect and
 * leaves options_.current as it is, so the host has to answer with setCurrent.
 */
#include "core/holds/tools/HoldPhotoRow.h"

#include "core/holds/tools/HoldChoiceChip.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

HoldPhotoRow::HoldPhotoRow(HoldPhotoRowOptions options, QWidget* parent) : QWidget(parent), options_(std::move(options))
{
    setObjectName(QStringLiteral("HoldPhotoRow"));
    layout_ = new QHBoxLayout(this);
    layout_->setSpacing(0);
    rebuild();
}

void HoldPhotoRow::setCount(int count)
{
    if (options_.count == count) return;
    options_.count = count;
    rebuild();
}

void HoldPhotoRow::setCurrent(int current)
{
    // An index outside the chips selects none of them. It is stored all the same, and the next
    // rebuild applies it to the new chips.
    options_.current = current;
    for (size_t i = 0; i < chips_.size(); ++i) chips_[i]->setSelected(static_cast<int>(i) == current);
}

void HoldPhotoRow::setTopPadding(double topPadding)
{
    options_.topPadding = topPadding;
    layout_->setContentsMargins(0, qRound(topPadding), 0, 0);
}

void HoldPhotoRow::rebuild()
{
    using namespace holdPhotoRowMetrics;
    if (strip_) {
        // deleteLater waits for the event loop, so the old strip is hidden now and can't show
        // beside its replacement.
        strip_->hide();
        strip_->deleteLater();
        strip_ = nullptr;
    }
    chips_.clear();
    layout_->setContentsMargins(0, qRound(options_.topPadding), 0, 0);
    if (options_.count <= 1) {
        // Nothing to choose between: no space taken.
        setVisible(false);
        setFixedHeight(0);
        return;
    }
    for (int i = 0; i < options_.count; ++i) {
        // Labels count from 1 and indexes from 0: the chip "1" reports 0 to onSelect.
        const QString label = QString::number(i + 1);
        auto lookOf = [](const HoldChoiceChip& chip, bool selected) {
            const AppColors colours = colorsOf(&chip);
            HoldChipLook look;
            look.fill = selected ? holdToolLook::blue : colours.border;
            look.border = look.fill;
            look.borderWidth = 0;
            look.text = selected ? brand::white : colours.textSecondary;
            return look;
        };
        auto paintContent = [label](QPainter& painter, const QRectF& box, const HoldChipLook& look, bool) {
            QFont font;
            font.setPixelSize(labelSize);
            font.setWeight(QFont::Bold);
            painter.setFont(font);
            painter.setPen(look.text);
            painter.drawText(box, Qt::AlignCenter, label);
        };
        auto* chip = new HoldChoiceChip(QSize(chipWidth, chipHeight), radius, lookOf, paintContent);
        chip->setObjectName(QStringLiteral("photo_") + label);
        chip->setAccessibleName(label);
        chip->setOnTap([this, i] {
            if (options_.onSelect) options_.onSelect(i);
        });
        chips_.push_back(chip);
    }
    strip_ = new HoldChipStrip(chips_, stripHeight, gap, this);
    layout_->addWidget(strip_);
    linkHoldChips(chips_, strip_);
    setCurrent(options_.current);
    // With a top padding of 8 the row is 40 + 8 = 48 px high.
    setFixedHeight(stripHeight + qRound(options_.topPadding));
    setVisible(true);
}

}  // namespace vrex
