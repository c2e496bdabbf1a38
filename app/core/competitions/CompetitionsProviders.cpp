/*
 * Both competition lists are declared here with bodies that only throw, so a session has to
 * override them before it reads either one. The panel check builds on the first list: the
 * organiser role answers at once, otherwise the list's first settled value becomes a single yes or
 * no. The widget form only finds the container and hands a weak handle to the other form.
 */
#include "core/competitions/CompetitionsProviders.h"

#include "core/account/AccountProviders.h"
#include "platform/async/Completer.h"
#include "platform/async/Timeout.h"
#include "platform/providers/ProviderScope.h"

namespace vrex {

namespace {

[[noreturn]] void competitionsNeedSession(const char* provider)
{
    throw providers::UnimplementedError(QString::fromLatin1(provider) + QStringLiteral(
        " has no value of its own: the session must be given the competitions feature's providers "
        "(featureSessionOverrides)"));
}

}  // namespace

const providers::StreamProvider<std::vector<CompetitionEntity>> coAuthoredCompetitionsProvider(
    "coAuthoredCompetitionsProvider", [](providers::Ref&) -> Stream<std::vector<CompetitionEntity>> {
        competitionsNeedSession("coAuthoredCompetitionsProvider");
    });

const providers::StreamProvider<std::vector<CompetitionEntity>> activeCompetitionProvider(
    "activeCompetitionProvider", [](providers::Ref&) -> Stream<std::vector<CompetitionEntity>> {
        competitionsNeedSession("activeCompetitionProvider");
    });

QCoro::Task<bool> mayOpenCompPanel(std::weak_ptr<providers::ProviderContainer> session)
{
    // The shared pointer keeps the container object alive across the wait below. Disposal is
    // tested separately, because a handle can still lock after the container has ended.
    const std::shared_ptr<providers::ProviderContainer> container = session.lock();
    if (!container || container->isDisposed()) co_return false;
    if (container->read(isOrganizerProvider)) co_return true;

    // The first list the co-authored competitions give, or a failure.
    Completer<bool> answer;
    providers::ProviderSubscription subscription = container->listen(
        coAuthoredCompetitionsProvider,
        [answer](const auto&, const providers::AsyncValue<std::vector<CompetitionEntity>>& next) {
            // A stream can go on emitting, but the completer takes one result, so later values are
            // dropped. A loading value has neither list nor error and leaves the wait open.
            if (answer.isCompleted()) return;
            if (const auto* list = next.valueOrNull()) answer.complete(!list->empty());
            else if (next.hasError()) answer.complete(false);
        },
        providers::ListenOptions{.fireImmediately = true});
    bool may = false;
    try {
        may = co_await withTimeout(answer.future(), std::chrono::duration_cast<std::chrono::milliseconds>(kCompPanelAnswerWait));
    } catch (...) {
        may = false;
    }
    // Reached after an answer, a time-out and a failure alike, since the catch above lets nothing
    // escape.
    subscription.close();
    co_return may;
}

QCoro::Task<bool> mayOpenCompPanel(QWidget* context)
{
    providers::ProviderContainer* found = context ? providers::findContainer(context) : nullptr;
    if (!found) co_return false;
    co_return co_await mayOpenCompPanel(found->weakHandle());
}

}  // namespace vrex
