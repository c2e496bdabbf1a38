/*
 * Adapts the authentication repository to the interface that account deletion works with, handing
 * each call on and returning the repository's own task to the caller.
 */
#include "features/accounts/data/AccountDeletionAuthAdapter.h"

namespace vrex {

namespace {

class RepositoryDeletionAuth final : public AccountDeletionAuth {
public:
    explicit RepositoryDeletionAuth(std::shared_ptr<AuthRepository> repository) : repository_(std::move(repository)) {}

    QCoro::Task<std::optional<QString>> reauthenticate() override { return repository_->reauthenticate(); }
    QCoro::Task<> revokeAppleToken(QString authorizationCode) override
    {
        return repository_->revokeAppleToken(std::move(authorizationCode));
    }
    QCoro::Task<> signOut() override { return repository_->signOut(); }

private:
    // Shared, so the repository lives at least as long as this adapter. It is used without a check
    // and must not be null.
    std::shared_ptr<AuthRepository> repository_;
};

}  // namespace

std::shared_ptr<AccountDeletionAuth> accountDeletionAuthFor(std::shared_ptr<AuthRepository> repository)
{
    return std::make_shared<RepositoryDeletionAuth>(std::move(repository));
}

}  // namespace vrex
