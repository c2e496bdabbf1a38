/*
 * Shows the offered polls as a column of cards and hides itself when there are none. A Consumer
 * gathers the uid, the offered polls and the dismissed ids, and passes the polls that remain to
 * showPolls, which matches them by id with the cards it already has. A dismissal takes the long
 * way round: the card calls dismiss, which only tells the notifier, and the poll is filtered out
 * when the dismissed ids change and the consumer runs again.
 */
#include "features/home/presentation/polls/HomePollSection.h"

#include "core/account/AccountProviders.h"
#include "core/utils/UncaughtErrors.h"
#include "features/home/data/polls/DismissedPollsNotifier.h"
#include "features/home/data/polls/PollProviders.h"
#include "features/home/presentation/common/HomeSectionFrame.h"
#include "features/home/presentation/polls/PollCard.h"
#include "platform/providers/WidgetRef.h"
#include "platform/scopes/Haptics.h"

#include <QEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

HomePollSection::HomePollSection(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(homePollSectionMetrics::cardGap);
    setVisible(false);

    new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        // Only the uid matters: a new name or photo keeps the cards.
        const std::optional<QString> uid =
            ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) -> std::optional<QString> {
                if (!user || user->uid.isEmpty()) return std::nullopt;
                return user->uid;
            }));
        // Signed out, the function returns before it watches the polls or the dismissed ids.
        if (!uid) {
            showPolls(std::nullopt, {});
            return;
        }
        const auto offered = ref.watch(activePollsProvider);
        const QSet<QString> dismissed = ref.watch(dismissedPollIdsProvider);
        std::vector<PollEntity> polls;
        // Without a value for the offered polls the list stays empty, which hides the section.
        if (const std::vector<PollEntity>* list = offered.valueOrNull()) {
            for (const PollEntity& poll : *list) {
                if (!dismissed.contains(poll.id)) polls.push_back(poll);
            }
        }
        showPolls(uid, polls);
    });
    padToHomeSides(this, column_);
}

std::vector<PollCard*> HomePollSection::cards() const
{
    return order_;
}

void HomePollSection::showPolls(const std::optional<QString>& uid, const std::vector<PollEntity>& polls)
{
    // Another user's cards go with their state.
    if (uid != uid_) {
        // A card gets its uid when it is made and has no way to change it, so the cards can't be
        // handed on to another user.
        for (PollCard* card : std::as_const(cards_)) delete card;
        cards_.clear();
        order_.clear();
        uid_ = uid;
    }
    QHash<QString, PollCard*> kept;
    std::vector<PollCard*> order;
    for (const PollEntity& poll : polls) {
        // An id that comes twice gets one card, at its first place: a, b, a gives a, b.
        if (kept.contains(poll.id)) continue;
        // take also removes the entry, so what is left in cards_ after the loop are the cards
        // whose poll is no longer in the list.
        PollCard* card = cards_.take(poll.id);
        if (card) {
            card->setPoll(poll);
        } else {
            const QString id = poll.id;
            // uid_ has a value here: without a user the caller passes no polls and the loop never
            // runs.
            card = new PollCard(poll, *uid_, [this, id] { dismiss(id); }, this);
        }
        kept.insert(poll.id, card);
        order.push_back(card);
    }
    for (PollCard* gone : std::as_const(cards_)) delete gone;
    cards_ = kept;
    if (order != order_) {
        for (PollCard* card : order_) {
            if (kept.contains(card->poll().id)) column_->removeWidget(card);
        }
        for (PollCard* card : order) {
            column_->addWidget(card);
            card->show();
        }
        order_ = order;
    }
    setVisible(!order_.empty());
}

void HomePollSection::dismiss(const QString& pollId)
{
    scopes::Haptics::selectionClick();
    runUnawaited(providers::read(this, dismissedPollIdsProvider.notifier())->dismiss(pollId));
}

QSize HomePollSection::sizeHint() const
{
    const QSize natural = QWidget::sizeHint();
    // The natural hint lays the texts out unwrapped: a parent that sizes the section by its hint
    // (a top-aligned column) would give it too little height and the cards would be squeezed.
    if (width() <= 0 || !hasHeightForWidth()) return natural;
    // Only the height is replaced: at a width of 400 the hint is the natural width with the height
    // needed at 400.
    return QSize(natural.width(), heightForWidth(width()));
}

// A change of height alone asks for nothing, so a parent that sets the height from the hint
// doesn't start another round.
void HomePollSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The hint follows the width: the parent asks again.
    if (event->size().width() != event->oldSize().width()) updateGeometry();
}

double HomePollSection::sidePadding() const
{
    return column_->contentsMargins().left();
}

}  // namespace vrex
