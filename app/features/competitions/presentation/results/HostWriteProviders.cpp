/*
 * Builds the HostWriteBackups for the current user from the repository, the entrant names and the
 * preferences store, and starts a resend in the background.
 */
#include "features/competitions/presentation/results/HostWriteProviders.h"

#include "core/account/AccountProviders.h"
#include "core/utils/UncaughtErrors.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/providers/EntrantProviders.h"
#include "platform/preferences/PreferencesProvider.h"

namespace vrex {
namespace {

// Owns a reference to `writes` for as long as the resend runs, and discards the count.
QCoro::Task<> resendKeptHostWrites(std::shared_ptr<HostWriteBackups> writes)
{
    co_await writes->resendAll();
}

}  // namespace

const providers::Provider<std::shared_ptr<HostWriteBackups>> hostWriteBackupsProvider(
    "hostWriteBackupsProvider", [](providers::Ref& ref) -> std::shared_ptr<HostWriteBackups> {
        // Only the uid is selected, as nothing else about the user is used here.
        const std::optional<QString> uid = ref.watch(currentUserProvider.select(
            [](const std::optional<AppUser>& user) -> std::optional<QString> {
                return user ? std::optional<QString>(user->uid) : std::nullopt;
            }));
        auto writes = std::make_shared<HostWriteBackups>(ref.watch(competitionRepositoryProvider),
                                                         ref.watch(entrantNamesProvider),
                                                         ref.watch(preferences::preferencesProvider), uid.value_or(QString()));
        // Signed out, the object is still made, with an empty editor, but nothing is resent.
        if (uid && !uid->isEmpty()) runUnawaited(resendKeptHostWrites(writes));
        return writes;
    });

}  // namespace vrex
