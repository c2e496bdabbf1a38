/*
 * Shows a user's invites as a column of cards that follows a watched provider. The constructor
 * builds the nested layouts with the inner widget hidden and then subscribes; values and errors
 * alike end in showInvites, which drops the old cards and builds new ones. Whether content_ is
 * hidden is the state that isShowingMeetups reports.
 */
#include "core/invites/widgets/UserMeetupsSection.h"

#include "app/l10n/AppLocalizations.h"
#include "core/invites/InvitesProviders.h"
#include "core/invites/widgets/MeetupCard.h"
#include "core/localization/Localization.h"
#include "core/profile/widgets/ProfileSectionTitle.h"
#include "platform/providers/WidgetRef.h"

#include <QVBoxLayout>

namespace vrex {

UserMeetupsSection::UserMeetupsSection(QString userId, QWidget* parent) : QWidget(parent), userId_(std::move(userId))
{
    setObjectName(QStringLiteral("userMeetupsSection"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The section itself stays shown (zero high while empty), so it keeps hearing of new meetups.
    content_ = new QWidget(this);
    content_->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    cardsColumn_ = new QVBoxLayout;
    cardsColumn_->setContentsMargins(0, 0, 0, 0);
    cardsColumn_->setSpacing(userMeetupsSectionMetrics::cardGap);
    column->addLayout(cardsColumn_);
    outer->addWidget(content_);
    content_->hide();
    // A blank id never subscribes, so content_ stays hidden for good.
    if (userId_.trimmed().isEmpty()) return;

    providers::watch(
        this, userInvitesProvider(userId_),
        [this](const providers::AsyncValue<std::vector<Invite>>& value) {
            const std::vector<Invite>* invites = value.valueOrNull();
            // A value with an error counts as empty even if it still holds earlier invites.
            showInvites(invites && !value.hasError() ? *invites : std::vector<Invite>{});
        },
        [this](std::exception_ptr) { showInvites({}); });
}

bool UserMeetupsSection::isShowingMeetups() const
{
    // Reads content_'s own hidden flag, so the answer stays true while a parent is hidden, when
    // isVisible() would say false.
    return !content_->isHidden();
}

void UserMeetupsSection::showInvites(const std::vector<Invite>& invites)
{
    for (MeetupCard* card : cards_) {
        cardsColumn_->removeWidget(card);
        card->hide();
        // The card lives on until control returns to the event loop, so a rebuild set off from
        // within a card does not destroy it in mid-call; hiding it keeps it off the screen until
        // then.
        card->deleteLater();
    }
    cards_.clear();
    if (invites.empty()) {
        content_->hide();
        return;
    }
    // Built with the first non-empty list and then kept across rebuilds; index 0 puts it above the
    // cards' layout.
    if (!title_) {
        title_ = new ProfileSectionTitle(l10nOf(this)->profileMeetupsTitle(), content_);
        static_cast<QVBoxLayout*>(content_->layout())->insertWidget(0, title_);
    }
    for (const Invite& invite : invites) {
        auto* card = new MeetupCard(invite, false, content_);
        cardsColumn_->addWidget(card);
        cards_.push_back(card);
    }
    content_->show();
}

}  // namespace vrex
