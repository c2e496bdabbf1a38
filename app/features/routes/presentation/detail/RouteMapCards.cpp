/*
 * Builds the two cards of the route's map section, one that shows the start and one that asks for
 * it. Both lay their content in a column inside a VrexCard, and their texts start empty and are
 * filled by the localization watch. In the marking card a pick or a save changes picked_ or
 * saving_, and showState() then derives the button from those two. The save itself is the owner's
 * callback; this code only guards it against running twice.
 */
#include "features/routes/presentation/detail/RouteMapCards.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/routes/widgets/RouteMapPositionImage.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/VrexCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The card's column, laid in a VrexCard on the widget.
QVBoxLayout* routeMapCardColumn(QWidget* owner, VrexCard** card = nullptr)
{
    // Made without a parent; it goes into the card, and the card joins the owner through the outer
    // layout. The returned column is the one callers fill.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* made = new VrexCard(content, VrexCard::Options{.padding = routeMapCardMetrics::padding});
    outer->addWidget(made);
    // Just the place card asks for the VrexCard, since it later sets a cursor and a tap on it.
    if (card) *card = made;
    return column;
}

StyledText* routeMapCardTitle()
{
    return new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium; });
}

}  // namespace

RouteMapCard::RouteMapCard(bool outdoor, QString planUrl, RouteMapPosition position, std::function<void()> onOpen,
                           QWidget* parent)
    : QWidget(parent)
{
    namespace m = routeMapCardMetrics;
    setObjectName(QStringLiteral("routeMapCard"));
    QVBoxLayout* column = routeMapCardColumn(this, &card_);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(m::openIconGap);
    title_ = routeMapCardTitle();
    header->addWidget(title_, 0, Qt::AlignVCenter);
    openIcon_ = new IconView(glyphIcon(Glyph::openInFull), m::openIconSize, [](const AppTheme& t) { return t.colors.textSecondary; });
    openIcon_->setObjectName(QStringLiteral("routeMapOpenIcon"));
    header->addWidget(openIcon_, 0, Qt::AlignVCenter);
    header->addStretch(1);
    column->addLayout(header);
    column->addSpacing(m::planGap);
    plan_ = new RouteMapPositionImage({.imageUrl = std::move(planUrl), .x = position.x, .y = position.y,
                                       .borderRadius = m::planRadius});
    column->addWidget(plan_);
    // Keeps outdoor by value, because the title is chosen again whenever the language changes.
    watchL10n(this, [this, outdoor](const l10n::AppLocalizations& l) {
        title_->setText(outdoor ? l.routePositionInArea() : l.route_start_position_on_wall());
    });
    setOnOpen(std::move(onOpen));
}

void RouteMapCard::setPosition(RouteMapPosition position)
{
    plan_->setPosition(position.x, position.y);
}

void RouteMapCard::setOnOpen(std::function<void()> onOpen)
{
    // Must be read before onOpen is moved from below. The icon, the cursor and the tap all follow
    // this one flag, so the card never looks tappable without an action.
    opens_ = static_cast<bool>(onOpen);
    openIcon_->setVisible(opens_);
    card_->setCursor(opens_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // With no action an empty function is set, which also clears one set earlier.
    card_->setOnTap(opens_ ? TapGuard::wrap(std::move(onOpen)) : std::function<void()>{});
}

RouteMarkOnMapCard::RouteMarkOnMapCard(QString planUrl, Save save, QWidget* parent) : QWidget(parent), onSave_(std::move(save))
{
    namespace m = routeMapCardMetrics;
    setObjectName(QStringLiteral("routeMarkOnMapCard"));
    QVBoxLayout* column = routeMapCardColumn(this);
    title_ = routeMapCardTitle();
    column->addWidget(title_);
    column->addSpacing(m::titleGap);
    hint_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium; });
    column->addWidget(hint_);
    column->addSpacing(m::planGap);
    plan_ = new RouteMapPositionImage({.imageUrl = std::move(planUrl),
                                       .onPick = [this](double x, double y) { pick(x, y); },
                                       .borderRadius = m::planRadius});
    column->addWidget(plan_);
    column->addSpacing(m::saveGap);
    save_ = new ActionButton(QString(), {}, [](const AppTheme& t) { return t.filledButton; });
    save_->setObjectName(QStringLiteral("routeMapSave"));
    column->addWidget(save_, 0, Qt::AlignRight);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.routeMarkOnMap());
        hint_->setText(l.routeMapTapStart());
        save_->setLabel(l.save());
    });
    // Starts with the button hidden, as nothing is picked yet.
    showState();
}

void RouteMarkOnMapCard::pick(double x, double y)
{
    // A new pick replaces the last one, also while a save runs; that save keeps its own point.
    picked_ = RouteMapPosition{x, y};
    plan_->setPosition(x, y);
    showState();
}

void RouteMarkOnMapCard::showState()
{
    save_->setVisible(picked_.has_value());
    save_->setBusy(saving_);
    if (picked_ && !saving_) {
        // The button has an action just while a point is picked and no save runs; in the other
        // cases it is taken away, so a second press can't start another write.
        save_->setAction([this] { runUnawaited(runSave()); });
    } else {
        save_->setAction({});
    }
}

QCoro::Task<> RouteMarkOnMapCard::runSave()
{
    // Checked again here so that the rule doesn't rest on the button's state alone.
    if (!picked_ || saving_ || !onSave_) co_return;
    // Set before the first suspension, so a second call made while the save waits returns above.
    saving_ = true;
    showState();
    // Copied because picked_ may change during the save: if 0.2, 0.3 is being saved and the
    // climber then picks 0.5, 0.5, the first point is still the one written.
    const RouteMapPosition point = *picked_;
    // RouteMapBlock may delete this card while the save runs, for example when the route gets its
    // place, and the lines below touch members; the wait is therefore tied to the card's life.
    co_await whileAlive(this, onSave_(point.x, point.y));
    // picked_ is left alone, so the button comes back with the same point and the climber can
    // press it again.
    saving_ = false;
    showState();
}

}  // namespace vrex
