#include "core/invites/widgets/UserMeetupsSection.h"

#include "app/l10n/AppLocalizations.h"
#include "core/invites/InvitesProviders.h"
#include "core/invites/widgets/MeetupCard.h"
#include "core/localization/Localization.h"
#include "core/profile/widgets/ProfileSectionTitle.h"
#include "platform/providers/WidgetRef.h"

#include <QVBoxLayout>

namespace vrex {

void UserMeetupsSection::clearCards()
{
    for (MeetupCard* card : cards_) {
        cardsColumn_->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    cards_.clear();
}

UserMeetupsSection::UserMeetupsSection(QString userId, QWidget* parent) : QWidget(parent), userId_(std::move(userId))
{
    setObjectName(QStringLiteral("userMeetupsSection"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    cardsColumn_ = new QVBoxLayout;
    cardsColumn_->setContentsMargins(0, 0, 0, 0);
    cardsColumn_->setSpacing(userMeetupsSectionMetrics::cardGap);
    column->addLayout(cardsColumn_);
    hide();
    if (userId_.trimmed().isEmpty()) return;

    providers::watch(
        this, userInvitesProvider(userId_),
        [this](const providers::AsyncValue<std::vector<Invite>>& value) {
            const std::vector<Invite>* invites = value.valueOrNull();
            clearCards();
            if (!invites || invites->empty()) {
                hide();
                return;
            }
            if (!title_) {
                title_ = new ProfileSectionTitle(l10nOf(this)->profileMeetupsTitle(), this);
                static_cast<QVBoxLayout*>(layout())->insertWidget(0, title_);
            }
            for (const Invite& invite : *invites) {
                auto* card = new MeetupCard(invite, false, this);
                cardsColumn_->addWidget(card);
                cards_.push_back(card);
            }
            show();
        },
        [this](std::exception_ptr) {
            clearCards();
            hide();
        });
}

}  // namespace vrex
