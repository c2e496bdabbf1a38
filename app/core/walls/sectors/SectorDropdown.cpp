/*
 * Lets the user pick one wall sector from a drop-down field. The outer widget holds the sector
 * list, the selected id and the callback; a change from outside replaces that state and runs
 * fill(), which rebuilds the entries with signals blocked, so the callback runs only from
 * choose(), on a pick by the user. An entry carries the sector's name as text and its id as data,
 * and the id links it back to the list. The inner field paints itself entirely, taking colours
 * from the theme at paint time.
 */
#include "core/walls/sectors/SectorDropdown.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/localization/Localization.h"

#include "app/l10n/AppLocalizations.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vrex {

namespace dropdownSize = sectorDropdownMetrics;

SectorComboBox::SectorComboBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("sectorDropdownField"));
    // StrongFocus takes focus by Tab and click but not by the wheel. wheelEvent() relies on this:
    // with WheelFocus, scrolling over the field would focus it and then change the value.
    setFocusPolicy(Qt::StrongFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(dropdownSize::fieldHeight);
    setCursor(Qt::PointingHandCursor);
    watchTheme(this, [this](const AppTheme& theme) {
        setPalette(theme.palette());
        // QComboBox::sizeHint() measures the entries with the widget's font, so it must be the
        // font paintEvent() draws with.
        setFont(theme.input.hint.font());
        update();
    });
}

void SectorComboBox::setLabel(QString label)
{
    label_ = std::move(label);
    // The label is only painted, so assistive tools can learn it only from the accessible name.
    setAccessibleName(label_);
    update();
}

QSize SectorComboBox::sizeHint() const
{
    return QSize(QComboBox::sizeHint().width() + dropdownSize::textLeft, dropdownSize::fieldHeight);
}

QSize SectorComboBox::minimumSizeHint() const
{
    // With the metrics this is 48 + 24 + 10 + 40 = 122 wide, which leaves paintEvent() 32 for the
    // text; longer text is elided.
    return QSize(dropdownSize::textLeft + dropdownSize::arrowSize + dropdownSize::arrowRight + 40, dropdownSize::fieldHeight);
}

void SectorComboBox::paintEvent(QPaintEvent*)
{
    const auto theme = themeOf(this);
    const InputStyle& input = theme->input;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const bool focused = hasFocus();
    const double border = focused ? input.focusedBorderWidth : input.borderWidth;
    painter.setPen(QPen(focused ? input.focusedBorder : input.border, border));
    painter.setBrush(input.fill);
    // A pen is centred on its path. Without the inset of half its width the outer half of the
    // border would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2), input.radius,
                            input.radius);

    const QColor iconColour = focused ? input.focusedBorder : theme->colors.textSecondary;
    const QRectF icon(dropdownSize::iconLeft, (height() - dropdownSize::iconSize) / 2.0, dropdownSize::iconSize, dropdownSize::iconSize);
    paintGlyph(painter, icon, Glyph::list, iconColour);
    const QRectF arrow(width() - dropdownSize::arrowRight - dropdownSize::arrowSize, (height() - dropdownSize::arrowSize) / 2.0, dropdownSize::arrowSize,
                       dropdownSize::arrowSize);
    paintGlyph(painter, arrow, Glyph::arrowDropDown, theme->colors.textSecondary);

    // The 8 keeps the text off the arrow. At width 300 the arrow starts at 266, so the text gets
    // 266 - 48 - 8 = 210.
    const double textWidth = arrow.left() - dropdownSize::textLeft - 8;
    if (currentIndex() < 0) {
        // No value: the label stands where the value would.
        const TextStyle hint = input.hint;
        painter.setFont(hint.font());
        painter.setPen(hint.color);
        const QString shown = QFontMetricsF(painter.font()).elidedText(label_, Qt::ElideRight, textWidth);
        painter.drawText(QRectF(dropdownSize::textLeft, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
        return;
    }
    // A value: the label small above it.
    TextStyle label = input.hint.withSize(dropdownSize::labelSize);
    label.color = focused ? input.focusedBorder : theme->colors.textSecondary;
    const QFontMetricsF labelMetrics(label.font());
    TextStyle value = input.hint.withColor(theme->colors.textPrimary);
    const QFontMetricsF valueMetrics(value.font());
    // Both lines are centred as one block with a gap of 2. Line heights of 15 and 19 make a block
    // of 36; in a height of 56 it starts at 10 and the value at 27.
    const double block = labelMetrics.height() + 2 + valueMetrics.height();
    const double top = (height() - block) / 2.0;
    painter.setFont(label.font());
    painter.setPen(label.color);
    painter.drawText(QRectF(dropdownSize::textLeft, top, textWidth, labelMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     labelMetrics.elidedText(label_, Qt::ElideRight, textWidth));
    painter.setFont(value.font());
    painter.setPen(value.color);
    painter.drawText(QRectF(dropdownSize::textLeft, top + labelMetrics.height() + 2, textWidth, valueMetrics.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, valueMetrics.elidedText(currentText(), Qt::ElideRight, textWidth));
}

void SectorComboBox::wheelEvent(QWheelEvent* event)
{
    // Scrolling the form over the field must not change the sector.
    if (!hasFocus()) {
        // An ignored event passes on to the parent widget, so the form can still scroll.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

SectorDropdown::SectorDropdown(std::vector<WallSector> sectors, std::optional<QString> selectedId, OnChanged onChanged,
                               QWidget* parent)
    : QWidget(parent), sectors_(std::move(sectors)), selectedId_(std::move(selectedId)), onChanged_(std::move(onChanged))
{
    setObjectName(QStringLiteral("sectorDropdown"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    combo_ = new SectorComboBox(this);
    column->addWidget(combo_);
    // activated comes only from the user's own choice, even of the entry already shown, and not
    // from setCurrentIndex().
    connect(combo_, &QComboBox::activated, this, [this](int index) { choose(index); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) { combo_->setLabel(l.outdoorSector()); });
    fill();
}

void SectorDropdown::setSectors(std::vector<WallSector> sectors, std::optional<QString> selectedId)
{
    sectors_ = std::move(sectors);
    selectedId_ = std::move(selectedId);
    fill();
}

void SectorDropdown::setSelectedId(std::optional<QString> selectedId)
{
    selectedId_ = std::move(selectedId);
    fill();
}

std::optional<QString> SectorDropdown::shownId() const
{
    if (combo_->currentIndex() < 0) return std::nullopt;
    return combo_->currentData().toString();
}

void SectorDropdown::fill()
{
    const QSignalBlocker quiet(combo_);
    combo_->clear();
    int shown = -1;
    for (const WallSector& sector : sectors_) {
        // count() before addItem() is the index the entry is about to get. The first match wins:
        // ids a, b, b with b selected give 1.
        if (shown < 0 && selectedId_ && sector.id == *selectedId_) shown = combo_->count();
        combo_->addItem(sector.name, sector.id);
    }
    // Needed for -1 too: the first item added to an empty combo box becomes current, so an
    // unselected field would otherwise show the first sector.
    combo_->setCurrentIndex(shown);
    // Without sectors the field is gone and so is its space below.
    const bool any = !sectors_.empty();
    combo_->setVisible(any);
    layout()->setContentsMargins(0, 0, 0, any ? dropdownSize::spaceBelow : 0);
    updateGeometry();
}

void SectorDropdown::choose(int index)
{
    if (index < 0 || index >= combo_->count()) return;
    const QString id = combo_->itemData(index).toString();
    selectedId_ = id;
    std::optional<WallSector> chosen;
    for (const WallSector& sector : sectors_) {
        if (sector.id == id) {
            chosen = sector;
            break;
        }
    }
    // The first sector of that id, even where two entries share it.
    const int first = combo_->findData(id);
    // With ids a, b, b a pick of index 2 moves the field back to 1. The loop above also took the
    // first match, so the name shown and the sector reported agree.
    if (first >= 0 && first != index) {
        const QSignalBlocker quiet(combo_);
        combo_->setCurrentIndex(first);
    }
    if (onChanged_) onChanged_(chosen);
}

}  // namespace vrex
