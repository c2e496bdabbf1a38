/*
 * Builds a card with a localized title above the route's description. The member description_
 * keeps the text as it came, and showTexts censors it on the way to the label. A change of the
 * profanity setting can therefore redo the label without a new text from the caller.
 */
#include "features/routes/presentation/detail/RouteDescriptionCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/VrexCard.h"

#include <QVBoxLayout>

namespace vrex {

RouteDescriptionCard::RouteDescriptionCard(QString description, QWidget* parent)
    : QWidget(parent), description_(std::move(description))
{
    namespace m = routeDescriptionCardMetrics;
    setObjectName(QStringLiteral("routeDescriptionCard"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::titleGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return sectionTitleStyle(t); });
    column->addWidget(title_);
    text_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyLarge; });
    text_->setObjectName(QStringLiteral("routeDescriptionText"));
    column->addWidget(text_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new VrexCard(content, VrexCard::Options{.padding = m::padding}));
    // The title label is created empty and gets its words only here, so a language change needs no
    // other step.
    watchL10n(this, [this](const l10n::AppLocalizations& l) { title_->setText(l.routeDescription()); });
    profanityScope.watch(this, [this](const bool&) { showTexts(); });
    showTexts();
}

void RouteDescriptionCard::setDescription(QString description)
{
    // Compared with the uncensored text, since the label may hold a censored form that differs
    // from it.
    if (description == description_) return;
    description_ = std::move(description);
    showTexts();
}

void RouteDescriptionCard::showTexts()
{
    text_->setText(censorFor(this, description_));
}

}  // namespace vrex
