/*
 * A card with an icon, a title over a description, and a switch, painted on a rounded panel. The
 * value decides the colours of icon, panel and border; they are worked out when asked for, so a
 * change needs only a repaint. CampusSwitchCard fills its description from the catalogue of its
 * place, while the two functions at the end read their texts once and hand them to a plain card.
 */
#include "core/widgets/controls/RuleSwitchCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

RuleSwitchCard::RuleSwitchCard(Options options, QWidget* parent) : QWidget(parent)
{
    namespace m = ruleSwitchMetrics;
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m::padding, m::padding, m::padding, m::padding);
    row->setSpacing(m::iconGap);
    // The callback asks for the value each time it runs, so no icon colour has to be kept in step
    // with the switch.
    icon_ = new IconView(options.icon, m::iconSize, [this](const AppTheme& theme) {
        return value() ? theme.colors.accent : theme.colors.textSecondary;
    });
    row->addWidget(icon_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(m::textGap);
    title_ = new StyledText(options.title, [](const AppTheme& theme) {
        return TextStyle{.size = m::titleSize, .weight = 700, .color = theme.colors.textPrimary};
    });
    description_ = new StyledText(options.description, [](const AppTheme& theme) {
        return TextStyle{.size = m::descriptionSize, .weight = 400, .color = theme.colors.textSecondary};
    });
    texts->addWidget(title_);
    texts->addWidget(description_);
    row->addLayout(texts, 1);
    // The row already puts iconGap between the texts and the switch, so only the difference is
    // added: with gaps of 12 and 16, the spacer is 4 and the whole gap 16.
    row->addSpacing(m::switchGap - m::iconGap);

    // Only the callback is moved out of options; the title is still read below.
    toggle_ = new ToggleSwitch(options.value, std::move(options.onChanged));
    toggle_->setOnColours(brand::blue, withOpacity(brand::blue, m::onTrack));
    // The title is a separate widget, so the switch needs the name itself for screen readers to
    // tell what it turns on.
    toggle_->setAccessibleName(options.title);
    row->addWidget(toggle_, 0, Qt::AlignVCenter);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void RuleSwitchCard::setValue(bool value)
{
    toggle_->setValue(value);
    icon_->update();
    update();
}

void RuleSwitchCard::setOnChanged(std::function<void(bool)> onChanged)
{
    // The switch holds the only callback; the new one replaces the one given in the options.
    toggle_->setOnChanged(std::move(onChanged));
}

QColor RuleSwitchCard::iconColour() const
{
    return icon_->colour();
}

QColor RuleSwitchCard::background() const
{
    namespace m = ruleSwitchMetrics;
    return value() ? withOpacity(brand::blue, m::onBackground) : withOpacity(colorsOf(this).textMuted, m::offBackground);
}

QColor RuleSwitchCard::borderColour() const
{
    namespace m = ruleSwitchMetrics;
    return value() ? withOpacity(brand::blue, m::onBorder) : withOpacity(colorsOf(this).textMuted, m::offBorder);
}

void RuleSwitchCard::paintEvent(QPaintEvent*)
{
    namespace m = ruleSwitchMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the path is inset by half its width to keep the border
    // inside the card. With a width of 2 on a card 300 wide, the path runs from 1 to 299 and the
    // line covers 0 to 300.
    const double half = m::borderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m::radius, m::radius);
    painter.fillPath(path, background());
    painter.setPen(QPen(borderColour(), m::borderWidth));
    painter.drawPath(path);
}

// ParentChange reaches only the widget that is moved itself. When a widget further up moves, the
// next Show brings the texts up to date. The event still goes on to QWidget.
bool RuleSwitchCard::event(QEvent* event)
{
    // The catalogue of the place is known once the card is placed.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) refreshTexts();
    return QWidget::event(event);
}

CampusSwitchCard::CampusSwitchCard(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : RuleSwitchCard(Options{.icon = glyphIcon(Glyph::doNotStep),
                             // A climbing term, the same in every language.
                             .title = QStringLiteral("Campus"),
                             .description = QString(),
                             .value = value,
                             .onChanged = std::move(onChanged)},
                     parent)
{
    // The base was built with an empty description, so this gives the card a text before it is
    // placed.
    refreshTexts();
}

void CampusSwitchCard::refreshTexts()
{
    description_->setText(catalogueOrFallback(this)->campusDescription());
}

// The texts come from the catalogue found at context, which should already be in its place. The
// card is returned without a parent, so the caller must put it in a layout or delete it.
RuleSwitchCard* noMatchingRuleCard(const QWidget* context, bool value, std::function<void(bool)> onChanged)
{
    const auto l = catalogueOrFallback(context);
    return new RuleSwitchCard({.icon = glyphIcon(Glyph::panTool),
                               .title = l->compBoulderNoMatching(),
                               .description = l->route_no_matching_description(),
                               .value = value,
                               .onChanged = std::move(onChanged)});
}

// The texts are read from context and the card is handed over without a parent, as in
// noMatchingRuleCard.
RuleSwitchCard* allFeetRuleCard(const QWidget* context, bool value, std::function<void(bool)> onChanged)
{
    const auto l = catalogueOrFallback(context);
    return new RuleSwitchCard({.icon = glyphIcon(Glyph::directionsWalk),
                               .title = l->allFeetLabel(),
                               .description = l->allFeetDescription(),
                               .value = value,
                               .onChanged = std::move(onChanged)});
}

}  // namespace vrex
