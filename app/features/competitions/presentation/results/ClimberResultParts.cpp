/*
 * Draws the flag chip, describes it to assistive technology, and builds the pending mark. The
 * chip's label and selection are set from outside: a tap only runs the callback, and the look
 * changes when setSelected is called. Painting, measuring and the accessible interface all read
 * the same label and selection, so each setter stores its value before it announces or repaints.
 */
#include "features/competitions/presentation/results/ClimberResultParts.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vrex {

namespace {

namespace crpm = climberResultPartsMetrics;

class ClimberFlagChipAccessible final : public QAccessibleWidget {
public:
    explicit ClimberFlagChipAccessible(ClimberResultFlagChip* chip) : QAccessibleWidget(chip, QAccessible::CheckBox) {}

    // The name comes straight from the chip's label; other kinds of text keep the widget default.
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return chip()->label();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.checkable = true;
        s.checked = chip()->isSelected();
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    ClimberResultFlagChip* chip() const { return static_cast<ClimberResultFlagChip*>(widget()); }
};

// Qt asks installed factories by class name, so the string must match the namespace and class
// exactly. Null lets Qt go on to other factories or base classes.
QAccessibleInterface* climberFlagChipAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("vrex::ClimberResultFlagChip")) {
        if (auto* chip = qobject_cast<ClimberResultFlagChip*>(object)) return new ClimberFlagChipAccessible(chip);
    }
    return nullptr;
}

TextStyle climberFlagChipText(const AppTheme& t, bool selected)
{
    return t.chip.label.withSize(crpm::chipLabelSize)
        .withWeight(selected ? 800 : 600)
        .withColor(selected ? t.colors.textPrimary : t.chip.label.color);
}

}  // namespace

ClimberResultFlagChip::ClimberResultFlagChip(QColor colour, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), colour_(colour)
{
    // The static initialiser runs once per process, so the factory is installed with the first
    // chip and not again for later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&climberFlagChipAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setRingRadius(crpm::chipRadius);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
    // A theme can change the font as well as the colours, so the size is asked for again before
    // the repaint.
    watchTheme(this, [this](const AppTheme&) {
        updateGeometry();
        update();
    });
}

void ClimberResultFlagChip::setLabel(const QString& label)
{
    if (label == label_) return;
    label_ = label;
    // Qt announces the new name from this call, and the interface answers with label_, which
    // therefore has to be stored already.
    setAccessibleName(label);
    updateGeometry();
    update();
}

void ClimberResultFlagChip::setSelected(bool selected)
{
    if (selected == selected_) return;
    selected_ = selected;
    QAccessible::State state;
    // In this event the state marks which flags changed, not their new values, so checked is true
    // for deselecting too. The new value is read from state(), which is why selected_ is set
    // first.
    state.checked = true;
    QAccessibleStateChangeEvent event(this, state);
    QAccessible::updateAccessibility(&event);
    update();
}

QSize ClimberResultFlagChip::sizeHint() const
{
    // Measured in the heavier selected weight even when unselected, so selecting a chip doesn't
    // shift its neighbours. A 12 pixel label gives 12 + 24 = 36, raised to the minimum of 40; a 20
    // pixel one gives 44.
    const QFontMetrics metrics(climberFlagChipText(*themeOf(this), true).font());
    return {std::max(crpm::chipMinWidth, metrics.horizontalAdvance(label_) + 2 * crpm::chipPaddingX), crpm::chipHeight};
}

void ClimberResultFlagChip::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = *themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = crpm::chipBorder / 2;
    // The pen is centred on the outline, so the box is drawn in by half its width (0.5) to keep
    // the border inside the widget.
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    QColor fill = selected_ ? withOpacity(colour_, crpm::selectedFillOpacity) : theme.chip.background;
    // Hover and press tint only an unselected chip; a selected one keeps its fill.
    if (!selected_ && (isHovered() || isPressed())) fill = lerpColor(fill, theme.colors.textPrimary, crpm::hoverTint);
    const QColor border = selected_ ? withOpacity(colour_, crpm::selectedBorderOpacity) : theme.chip.side;
    painter.setPen(QPen(border, crpm::chipBorder));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, crpm::chipRadius, crpm::chipRadius);
    const TextStyle text = climberFlagChipText(theme, selected_);
    painter.setFont(text.font());
    painter.setPen(text.color);
    painter.drawText(rect(), Qt::AlignCenter, label_);
}

IconView* makeClimberPendingMark(QWidget* parent)
{
    auto* mark = new IconView(glyphIcon(Glyph::cloudUpload), crpm::pendingIcon,
                              [](const AppTheme& t) { return t.colors.warning; }, parent);
    watchL10n(mark, [mark](const l10n::AppLocalizations& l) {
        mark->setToolTip(l.compSyncOffline());
        mark->setAccessibleName(l.compSyncOffline());
    });
    return mark;
}

}  // namespace vrex
