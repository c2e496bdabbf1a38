/*
 * Draws a round icon button that puts a generated name into a line edit. The watched provider
 * switches the tap handler on and off, and the presence of that handler is the whole rollable
 * state, from which the icon's colour and the hover ink follow. A roll reads the provider again
 * instead of keeping a generator between presses.
 */
#include "core/routes/widgets/RandomNameButton.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/routes/names/RouteNamesProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "platform/providers/WidgetRef.h"

#include <QLineEdit>
#include <QPainter>

namespace vrex {

RandomNameButton::RandomNameButton(QLineEdit* controller, std::function<void()> onRolled, QWidget* parent)
    : AccessibleTapTarget(QAccessible::Button, parent),
      controller_(controller),
      onRolled_(std::move(onRolled)),
      random_(QRandomGenerator::securelySeeded())
{
    namespace m = randomNameButtonMetrics;
    setObjectName(QStringLiteral("randomNameButton"));
    setFixedSize(m::size, m::size);
    setRingRadius(m::size / 2.0);
    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        setToolTip(l.routeNameRandom());
        setAccessibleName(l.routeNameRandom());
    });
    providers::watch(this, routeNamesProvider, [this](const providers::AsyncValue<RouteNameGenerator>& names) {
        showGeneratorLoaded(names.hasValue());
    });
}

QColor RandomNameButton::iconColour() const
{
    if (!isRollable()) return colorsOf(this).textMuted;
    return withOpacity(randomNameButtonLook::icon, randomNameButtonMetrics::iconOpacity);
}

void RandomNameButton::showGeneratorLoaded(bool loaded)
{
    // Leaves early when nothing changed, so an update that keeps the generator loaded neither
    // replaces the handler nor repaints.
    if (loaded == isRollable()) return;
    if (loaded) setOnTap([this] { roll(); });
    else setOnTap(nullptr);
    update();
}

void RandomNameButton::roll()
{
    const providers::AsyncValue<RouteNameGenerator> names = providers::read(this, routeNamesProvider);
    const RouteNameGenerator* generator = names.valueOrNull();
    // controller_ is a QPointer and turns null once the field is destroyed, so a later press ends
    // here. A missing or empty generator also leaves the text as it is, and onRolled_ is not
    // called.
    if (!generator || generator->isEmpty() || !controller_) return;
    const QString name = generator->next(random_);
    controller_->setText(name);
    controller_->setCursorPosition(static_cast<int>(name.size()));
    if (onRolled_) onRolled_();
}

void RandomNameButton::paintEvent(QPaintEvent*)
{
    namespace m = randomNameButtonMetrics;
    const QColor icon = iconColour();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isRollable() && (isHovered() || isPressed())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(icon, isPressed() ? m::pressedInkOpacity : m::hoverInkOpacity));
        painter.drawEllipse(QRectF(rect()));
    }
    // Centres the glyph: (34 - 15) / 2 leaves 9.5 on each side.
    const double inset = (m::size - m::iconSize) / 2.0;
    paintGlyph(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), Glyph::autoAwesome, icon);
}

}  // namespace vrex
