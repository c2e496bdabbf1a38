/*
 * Builds a one-row card with a caption over the author's name on the left and a change button on
 * the right. The constructor creates both the caption and the button without text, and the
 * localization callback fills them in, while the name comes from the host through the constructor
 * and setCreatorName. The host's callback is stored in the card, so setChangeEnabled can take it
 * off the button and put it back later.
 */
#include "features/routes/presentation/edit/RouteAuthorCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/TextFit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

RouteAuthorCard::RouteAuthorCard(QString creatorName, std::function<void()> onChange, QWidget* parent)
    : QWidget(parent), onChange_(std::move(onChange))
{
    namespace m = routeAuthorCardMetrics;
    setObjectName(QStringLiteral("RouteAuthorCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::gap);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(m::labelGap);
    label_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::labelSize, .weight = m::labelWeight, .color = t.colors.textMuted};
    }, content);
    name_ = new StyledText(std::move(creatorName), [](const AppTheme& t) {
        return TextStyle{.size = m::nameSize, .weight = m::nameWeight, .color = t.colors.textPrimary};
    }, content);
    name_->setObjectName(QStringLiteral("routeAuthorName"));
    allowElide(name_);  // a long author name in the card ends in "…"
    name_->setMaxLines(1);
    texts->addWidget(label_);
    texts->addWidget(name_);
    // Stretch 1 gives the texts all the width the button leaves, so a long name is cut before it
    // can push the button out.
    row->addLayout(texts, 1);
    // The member is passed here because the parameter of nearly the same name has already been
    // moved from.
    change_ = new ActionButton(QString(), onChange_, [](const AppTheme& t) { return t.outlinedButton; }, content);
    change_->setObjectName(QStringLiteral("routeAuthorChange"));
    change_->setIcon(glyphIcon(Glyph::swapHoriz), m::buttonIconSize);
    row->addWidget(change_, 0, Qt::AlignVCenter);
    card_ = new VrexCard(content, VrexCardOptions{.padding = m::padding}, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        label_->setText(l.routeAuthorLabel());
        change_->setLabel(l.routeAuthorChange());
    });
}

void RouteAuthorCard::setCreatorName(const QString& name)
{
    name_->setText(name);
}

void RouteAuthorCard::setChangeEnabled(bool enabled)
{
    // An empty action turns the button off; onChange_ itself stays untouched, so a later call with
    // true restores the same callback.
    change_->setAction(enabled ? onChange_ : std::function<void()>());
}

}  // namespace vrex
