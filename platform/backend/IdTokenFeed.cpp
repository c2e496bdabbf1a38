/*
 * Follows the signed-in user's ID token and hands each new one to a receiver, renewing it by timer
 * before it expires. A change reported by the sign-in client starts a fetch, the fetch delivers
 * its token and sets a timer, and the timer starts the next fetch. They share one State, which
 * fetches and timers hold only weakly, so an answer that comes after the feed is gone is dropped.
 */
#include "platform/backend/IdTokenFeed.h"

#include "platform/auth/Auth.h"
#include "platform/auth/User.h"
#include "platform/backend/BackendLogging.h"
#include "platform/clock/Clock.h"

namespace vrex::backend {

struct IdTokenFeed::State : std::enable_shared_from_this<State> {
    Deliver deliver;
    Options options;
    std::optional<QString> delivered;
    std::optional<QString> deliveredUid;
    std::optional<QString> uid;  // whose token is wanted now
    int round = 0;               // counts the changes of user, so a late answer for another is dropped
    StreamSubscription changes;
    clock::TimerHandle refresh;

    void give(std::optional<QString> token)
    {
        if (token == delivered && uid == deliveredUid) return;
        delivered = token;
        deliveredUid = uid;
        deliver(uid, std::move(token));
    }

    // `round` moves only when the user does: if A's token is still being fetched in round 1 when B
    // signs in, B's fetch runs in round 2 and A's answer no longer matches. A new token for the
    // same user keeps the round and only replaces the timer.
    void userChanged(const std::optional<auth::User>& user)
    {
        const std::optional<QString> now = user ? std::optional<QString>(user->uid()) : std::nullopt;
        if (now != uid) ++round;
        uid = now;
        refresh.cancel();
        if (!user) {
            give(std::nullopt);
            return;
        }
        QCoro::Task<> fetching = fetch(weak_from_this(), *user, round, false);
    }

    static QCoro::Task<> fetch(std::weak_ptr<State> weak, auth::User user, int round, bool forceRefresh)
    {
        std::optional<auth::IdToken> token;
        try {
            token = co_await user.getIdTokenResult(forceRefresh);
        } catch (const std::exception& e) {
            qCInfo(lcBackend).noquote() << "the ID token could not be refreshed now:" << e.what();
        }
        const auto self = weak.lock();
        if (!self || self->round != round) co_return;
        const auto again = [weak, user, round] {
            if (const auto s = weak.lock(); s && s->round == round) QCoro::Task<> next = fetch(weak, user, round, true);
        };
        if (!token) {
            self->refresh = clock::Clock::current().singleShot(self->options.retryDelay, again);
            co_return;
        }
        self->give(token->token);
        // A token that names no expiry is asked for again as a failed refresh would be.
        const qint64 left = token->expirationTime.isValid()
                                ? clock::Clock::current().now().msecsTo(token->expirationTime) -
                                      std::chrono::milliseconds(self->options.refreshMargin).count()
                                : qint64(self->options.retryDelay.count());
        // With a margin of 5 minutes, a token good for 60 is renewed after 55; one with 3 minutes
        // left gives -2, raised to 0, so it is renewed at once.
        self->refresh = clock::Clock::current().singleShot(std::chrono::milliseconds(std::max<qint64>(left, 0)), again);
    }
};

// The pair the receiver already holds is filled in before listening starts, so that a first report
// of the same user and token is not delivered again.
IdTokenFeed::IdTokenFeed(auth::Auth& auth, Deliver deliver, Options options)
    : state_(std::make_shared<State>())
{
    state_->deliver = std::move(deliver);
    state_->options = options;
    state_->delivered = options.alreadyGiven;
    state_->deliveredUid = options.alreadyGivenUid;
    std::weak_ptr<State> weak = state_;
    state_->changes = auth.idTokenChanges().listen([weak](const std::optional<auth::User>& user) {
        if (const auto state = weak.lock()) state->userChanged(user);
    });
}

IdTokenFeed::~IdTokenFeed()
{
    state_->changes.cancel();
    state_->refresh.cancel();
}

const std::optional<QString>& IdTokenFeed::current() const
{
    return state_->delivered;
}

}  // namespace vrex::backend
