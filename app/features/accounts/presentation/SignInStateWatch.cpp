/*
 * Turns the continuing stream of sign-in states into a single callback. The value and error
 * handlers both end in deliver, which shares one Waiting record and lets only the first answer
 * through.
 */
#include "features/accounts/presentation/SignInStateWatch.h"

#include "core/account/AccountProviders.h"
#include "platform/providers/WidgetRef.h"

#include <QPointer>

#include <memory>

namespace vrex {

void whenSignInStateKnown(QWidget* owner, std::function<void(std::optional<QString> uid)> known)
{
    struct Waiting {
        std::function<void(std::optional<QString>)> known;
        QPointer<QObject> watch;
    };
    auto waiting = std::make_shared<Waiting>(Waiting{std::move(known), nullptr});
    const auto deliver = [waiting](std::optional<QString> uid) {
        if (!waiting->known) return;
        // Emptying the stored function before calling it makes a later or nested delivery stop at
        // the check above.
        const auto call = std::exchange(waiting->known, nullptr);
        if (waiting->watch) waiting->watch->deleteLater();
        call(std::move(uid));
    };
    waiting->watch = providers::watch(
        owner, authStateProvider,
        [deliver](const providers::AsyncValue<std::optional<AppUser>>& state) {
            // Loading with an earlier value still present counts as known; only a first load
            // without one keeps waiting.
            if (state.isLoading() && !state.hasValue()) return;
            const std::optional<AppUser>* user = state.valueOrNull();
            deliver(user && user->has_value() ? std::optional<QString>((*user)->uid) : std::nullopt);
        },
        [deliver](std::exception_ptr) { deliver(std::nullopt); });
}

}  // namespace vrex
