/*
 * Lets the user pick one of three marker sizes from chips that each show a dot in proportion to
 * the size and a letter. The constructor builds the chips once, and setSelected then only switches
 * which one is marked. A tap goes out through onChanged without touching options_.selected, so the
 * host closes the loop by calling setSelected.
 */
#include "core/holds/tools/HoldSizeSelector.h"

#include "core/holds/tools/HoldChoiceChip.h"
#include "core/theme/ThemeScope.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

double holdMarkerSizeFactor(HoldMarkerSize size)
{
    switch (size) {
    case HoldMarkerSize::small: return 0.45;
    case HoldMarkerSize::medium: return 0.75;
    case HoldMarkerSize::large: return 1.5;
    }
    // Reached only by a value outside the three enumerators, which then gets the medium factor.
    return 0.75;
}

HoldSizeSelector::HoldSizeSelector(HoldSizeSelectorOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options))
{
    using namespace holdSizeSelectorMetrics;
    setObjectName(QStringLiteral("HoldSizeSelector"));
    static const char* const letters[] = {"S", "M", "L"};
    for (HoldMarkerSize size : kHoldMarkerSizes) {
        // The letters are the same in every language.
        const QString letter = QString::fromLatin1(letters[static_cast<int>(size)]);
        // The dots come out at 8 * 0.45 = 3.6, 8 * 0.75 = 6 and 8 * 1.5 = 12 px across.
        const double diameter = dotUnit * holdMarkerSizeFactor(size);
        auto lookOf = [](const HoldChoiceChip& chip, bool selected) {
            const AppColors colours = colorsOf(&chip);
            HoldChipLook look;
            look.fill = selected ? withOpacity(holdToolLook::blue, selectedTint) : QColor(Qt::transparent);
            look.border = selected ? holdToolLook::blue : colours.border;
            look.borderWidth = selected ? 2 : 1;
            look.text = selected ? colours.accent : colours.textSecondary;
            return look;
        };
        auto paintContent = [letter, diameter](QPainter& painter, const QRectF& box, const HoldChipLook& look, bool selected) {
            // Every chip reserves the width of the large dot, 12 px, so dots share a centre line
            // and letters start at the same place: the centre is at left + 12 + 6 = 18 and the
            // letter at left + 12 + 12 + 6 = 30.
            const double slot = dotUnit * holdMarkerSizeFactor(HoldMarkerSize::large);
            const QPointF centre(box.left() + 12 + slot / 2, box.center().y());
            painter.setPen(QPen(holdToolLook::blue, dotRing));
            painter.setBrush(withOpacity(holdToolLook::blue, dotFill));
            painter.drawEllipse(centre, diameter / 2, diameter / 2);
            QFont font;
            font.setPixelSize(labelSize);
            font.setWeight(selected ? QFont::Bold : QFont::Medium);
            painter.setFont(font);
            painter.setPen(look.text);
            painter.drawText(QRectF(box.left() + 12 + slot + 6, box.top(), box.width(), box.height()),
                             Qt::AlignVCenter | Qt::AlignLeft, letter);
        };
        auto* chip = new HoldChoiceChip(QSize(chipWidth, chipHeight), radius, lookOf, paintContent, this);
        chip->setObjectName(QStringLiteral("holdSize_") + holdMarkerSizeName(size));
        chip->setAccessibleName(letter);
        chip->setOnTap([this, size] {
            if (options_.onChanged) options_.onChanged(size);
        });
        // chip() indexes this vector by the enum value, so kHoldMarkerSizes must list the sizes in
        // the order of their values, starting at 0.
        chips_.push_back(chip);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* strip = new HoldChipStrip(chips_, stripHeight, gap, this);
    layout->addWidget(strip);
    linkHoldChips(chips_, strip);
    setSelected(options_.selected);
}

void HoldSizeSelector::setSelected(HoldMarkerSize size)
{
    options_.selected = size;
    for (HoldMarkerSize each : kHoldMarkerSizes) chip(each)->setSelected(each == size);
}

}  // namespace vrex
