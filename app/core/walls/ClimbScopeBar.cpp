#include "core/walls/ClimbScopeBar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/OutdoorAccess.h"
#include "core/widgets/Icons.h"
#include "core/widgets/controls/WrapRow.h"
#include "platform/providers/WidgetRef.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace {

Glyph climbScopeGlyph(ClimbScope scope)
{
    switch (scope) {
    case ClimbScope::indoor: return Glyph::homeWork;
    case ClimbScope::outdoor: return Glyph::landscape;
    case ClimbScope::all: break;
    }
    return Glyph::allInclusive;
}

TextStyle climbScopeLabelStyle(const QWidget* chip, bool selected)
{
    namespace m = climbScopeBarMetrics;
    return themeOf(chip)->chip.label.withSize(m::labelSize).withWeight(selected ? m::selectedWeight : m::unselectedWeight);
}

// A chip is one button with its label and selected state.
class ClimbScopeChipAccessible final : public QAccessibleWidget {
public:
    explicit ClimbScopeChipAccessible(ClimbScopeChip* chip) : QAccessibleWidget(chip, QAccessible::Button) {}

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
        s.selectable = true;
        s.selected = chip()->isSelected();
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    ClimbScopeChip* chip() const { return static_cast<ClimbScopeChip*>(widget()); }
};

QAccessibleInterface* climbScopeChipAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("vrex::ClimbScopeChip")) {
        if (auto* chip = qobject_cast<ClimbScopeChip*>(object)) return new ClimbScopeChipAccessible(chip);
    }
    return nullptr;
}

}  // namespace

ClimbScopeChip::ClimbScopeChip(ClimbScope scope, QWidget* parent) : KeyTapDetector(parent), scope_(scope)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&climbScopeChipAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("climbScopeChip_") + climbScopeName(scope));
    setCursor(Qt::PointingHandCursor);
    setRingRadius(climbScopeBarMetrics::chipRadius);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    watchTheme(this, [this](const AppTheme&) {
        updateGeometry();
        setFixedSize(sizeHint());
        update();
    });
}

void ClimbScopeChip::setSelected(bool selected)
{
    if (selected == selected_) return;
    selected_ = selected;
    setFixedSize(sizeHint());  // the bold label is wider
    update();
    QAccessible::State changed;
    changed.checked = true;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void ClimbScopeChip::setLabel(const QString& label)
{
    label_ = label;
    setAccessibleName(label);
    setFixedSize(sizeHint());
    update();
}

QSize ClimbScopeChip::sizeHint() const
{
    namespace m = climbScopeBarMetrics;
    const double text = QFontMetricsF(climbScopeLabelStyle(this, selected_).font()).horizontalAdvance(label_);
    const int width = 2 * m::chipPaddingX + m::iconSize + m::iconGap + static_cast<int>(std::ceil(text));
    return {width, m::chipHeight};
}

void ClimbScopeChip::paintEvent(QPaintEvent*)
{
    namespace m = climbScopeBarMetrics;
    const auto theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(m::borderWidth / 2, m::borderWidth / 2, -m::borderWidth / 2,
                                               -m::borderWidth / 2);
    QColor fill = selected_ ? theme->chip.selectedBackground : theme->chip.background;
    if (isHovered() && !selected_) fill = lerpColor(fill, theme->colors.textPrimary, 0.04);
    painter.setPen(QPen(selected_ ? withOpacity(theme->colors.accent, 0.4) : theme->chip.side, m::borderWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, m::chipRadius, m::chipRadius);

    const QColor iconColour = selected_ ? theme->colors.accent : theme->colors.textMuted;
    const QRectF iconBox(m::chipPaddingX, (height() - m::iconSize) / 2.0, m::iconSize, m::iconSize);
    paintGlyph(painter, iconBox, climbScopeGlyph(scope_), iconColour);

    const TextStyle style = climbScopeLabelStyle(this, selected_);
    painter.setFont(style.font());
    painter.setPen(selected_ ? theme->colors.accent : style.color);
    const double textX = iconBox.right() + m::iconGap;
    painter.drawText(QRectF(textX, 0, width() - textX, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
}

ClimbScopeBar::ClimbScopeBar(QMargins padding, QWidget* parent) : QWidget(parent), padding_(padding)
{
    setObjectName(QStringLiteral("climbScopeBar"));
    std::vector<QWidget*> items;
    for (ClimbScope scope : {ClimbScope::all, ClimbScope::indoor, ClimbScope::outdoor}) {
        auto* chip = new ClimbScopeChip(scope);
        chip->setOnTap([this, scope] { providers::read(this, climbScopeProvider.notifier())->set(scope); });
        chips_[static_cast<std::size_t>(scope)] = chip;
        items.push_back(chip);
    }
    row_ = new WrapRow(std::move(items), climbScopeBarMetrics::chipGap, climbScopeBarMetrics::chipGap, this);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(row_);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        chips_[0]->setLabel(l.scopeAll());
        chips_[1]->setLabel(l.scopeIndoor());
        chips_[2]->setLabel(l.scopeOutdoor());
        row_->updateGeometry();
    });
    providers::watch(this, outdoorAllowedProvider, [this](bool allowed) {
        allowed_ = allowed;
        present();
    });
    providers::watch(this, climbScopeProvider, [this](ClimbScope scope) {
        scope_ = scope;
        present();
    });
    present();
}

QWidget* ClimbScopeBar::chip(ClimbScope scope) const
{
    if (!allowed_) return nullptr;
    return chips_[static_cast<std::size_t>(scope)];
}

void ClimbScopeBar::present()
{
    for (ClimbScopeChip* chip : chips_) chip->setSelected(chip->scope() == scope_);
    auto* box = static_cast<QVBoxLayout*>(layout());
    if (!allowed_) {
        box->setContentsMargins(0, 0, 0, 0);
        row_->hide();
        setFixedHeight(0);
        return;
    }
    box->setContentsMargins(padding_);
    row_->show();
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    updateGeometry();
}

}  // namespace vrex
