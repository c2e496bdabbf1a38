/*
 * Serves account requests from other areas by forwarding them to the session's two repositories or
 * to this feature's own screens. sessionAccountActions wraps both repositories in one object and
 * returns it as the AccountActions interface. The sign-out, profile and avatar calls are
 * coroutines that await a repository; the rest pass straight through to the deletion adapter, the
 * sheet or the guide.
 */
#include "features/accounts/presentation/SessionAccountActions.h"

#include "features/accounts/data/AccountDeletionAuthAdapter.h"
#include "features/accounts/data/AuthRepository.h"
#include "features/accounts/data/UserRepository.h"
#include "features/accounts/presentation/LinkedAccountsSheet.h"
#include "features/accounts/presentation/WelcomeGuideScreen.h"

namespace vrex {

namespace {

class SessionAccountActions final : public AccountActions {
public:
    SessionAccountActions(std::shared_ptr<AuthRepository> auth, std::shared_ptr<UserRepository> users)
        : auth_(std::move(auth)), users_(std::move(users))
    {
    }

    // Each call holds its repository for its whole run, so it outlives a session replaced meanwhile.
    QCoro::Task<> signOut() override
    {
        // The local copy lives in the coroutine frame, while auth_ goes away with this object.
        // Nothing after the co_await reads a member, and the other coroutines below keep to the
        // same pattern.
        const std::shared_ptr<AuthRepository> auth = auth_;
        co_await auth->signOut();
    }

    QCoro::Task<> updateProfile(QString uid, ProfileChanges changes) override
    {
        const std::shared_ptr<UserRepository> users = users_;
        co_await users->updateProfile(std::move(uid), std::move(changes));
    }

    QCoro::Task<QString> uploadAvatar(QString uid, QString pickedFilePath) override
    {
        const std::shared_ptr<UserRepository> users = users_;
        QString url = co_await users->uploadAvatar(std::move(uid), std::move(pickedFilePath));
        co_return url;
    }

    QCoro::Task<> removeAvatar(QString uid) override
    {
        const std::shared_ptr<UserRepository> users = users_;
        co_await users->removeAvatar(std::move(uid));
    }

    std::shared_ptr<AccountDeletionAuth> deletionAuth() override { return accountDeletionAuthFor(auth_); }

    QCoro::Task<> showLinkedAccounts(QWidget* context) override { return LinkedAccountsSheet::show(context); }

    // The vrex:: qualifier is required: inside the class the plain name finds this method, which
    // would then call itself without end.
    void openWelcomeGuide(QWidget* context) override { vrex::openWelcomeGuide(context); }

private:
    const std::shared_ptr<AuthRepository> auth_;
    const std::shared_ptr<UserRepository> users_;
};

}  // namespace

std::shared_ptr<AccountActions> sessionAccountActions(std::shared_ptr<AuthRepository> auth,
                                                      std::shared_ptr<UserRepository> users)
{
    return std::make_shared<SessionAccountActions>(std::move(auth), std::move(users));
}

}  // namespace vrex
