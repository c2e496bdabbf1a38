/*
 * Runs the edit page's questions and the repository call that follows them as coroutines that may
 * outlive the page. EditRouteFlowHost is passed by value, so its callbacks, repository and weak
 * container handle stay in the coroutine frame across the waits. The two host flows share one
 * path: check page, user and busy flag, ask, raise the flag, write, refresh the wall's routes,
 * then close the page or show the error. Publishing takes plain arguments instead and hands its
 * outcome back as a bool.
 */
#include "features/routes/presentation/edit/EditRouteFlows.h"

#include "app/l10n/AppLocalizations.h"
#include "core/routes/RouteProviders.h"
#include "core/utils/AuthorNames.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/VrexCheckBox.h"
#include "core/widgets/dialogs/TimedConfirm.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

namespace vrex {

namespace editRouteFlowMetrics {
inline constexpr double refusalLabelSize = 13;
}  // namespace editRouteFlowMetrics

namespace {

void refreshWallRoutes(const EditRouteFlowHost& host, const QString& wallId)
{
    // Only a weak handle is held, so when the container is already gone the refresh is skipped and
    // the write stands.
    if (const auto container = host.container.lock()) container->invalidate(wallRoutesProvider(wallId));
}

void closeEditPage(QWidget* page, EditRouteResult result)
{
    // Without a navigator above the page nothing is popped and the page stays open.
    if (router::Navigator* navigator = router::Navigator::maybeOf(page)) navigator->pop(result);
}

// A uid of blanks alone counts as signed out, just like none at all.
bool signedInAs(const std::optional<QString>& uid) { return uid && !uid->trimmed().isEmpty(); }

}  // namespace

EditRouteFlowHost EditRouteFlowHost::of(QWidget* page, std::function<bool()> saving, std::function<void(bool)> setSaving,
                                        std::function<void(const std::optional<QString>&)> setFormError)
{
    // The container is kept as a weak handle so that a flow still waiting does not prolong the
    // session, while the repository is shared and stays usable for the call.
    providers::ProviderContainer& container = providers::containerOf(page);
    return EditRouteFlowHost{.page = page,
                             .repository = container.read(routeRepositoryProvider),
                             .container = container.weakHandle(),
                             .saving = std::move(saving),
                             .setSaving = std::move(setSaving),
                             .setFormError = std::move(setFormError)};
}

QCoro::Task<void> deleteEditedRoute(EditRouteFlowHost host, ClimbingRoute opened, std::optional<QString> signedInUid)
{
    // signedInAs has to come before the dereference of signedInUid, which may be empty. A user
    // with uid "a" on a route with creatorId "b" gets no question at all.
    if (!host.page || !signedInAs(signedInUid) || *signedInUid != opened.creatorId || host.saving()) co_return;
    const auto l = catalogueOrFallback(host.page);
    const VrexConfirmOptions question{.body = l->deleteRouteContent(), .destructive = true};
    const bool yes = co_await showVrexConfirm(host.page, l->delete_button(), l->delete_route_confirmation(), question);
    // The page can be destroyed while the question is open; the QPointer is then null and the
    // deletion is not started.
    if (!yes || !host.page) co_return;
    host.setFormError(std::nullopt);
    host.setSaving(true);
    std::exception_ptr failure;
    try {
        co_await host.repository->deleteRoute(opened.wallId, opened.id);
        // Refreshing before the page check below updates the list even if the page was closed
        // during the call. It stays inside the try so that a failed deletion skips it.
        refreshWallRoutes(host, opened.wallId);
    } catch (...) {
        failure = std::current_exception();
    }
    // The exception was stored rather than handled in the catch, so this one check guards the page
    // for both outcomes.
    if (!host.page) co_return;
    if (failure) host.setFormError(l->routeDeleteFailedWith(userErrorText(host.page, failure)));
    // The flag goes down before the pop, since closing may destroy the page. After a failure this
    // also gives the controls back for another try.
    host.setSaving(false);
    if (!failure) closeEditPage(host.page, EditRouteResult::deleted);
}

QCoro::Task<void> giveUpCoAuthorship(EditRouteFlowHost host, ClimbingRoute opened, QString creatorName,
                                     std::optional<QString> signedInUid)
{
    if (!host.page || !signedInAs(signedInUid) || host.saving()) co_return;
    const QString uid = *signedInUid;
    const auto l = catalogueOrFallback(host.page);
    // Lives while the questions are open; false at the start of every run.
    const auto alsoRefuse = std::make_shared<bool>(false);
    const QString refusalLabel = l->coAuthorsBlockOption(capitalizeName(creatorName));
    TimedConfirmOptions first;
    first.icon = glyphIcon(Glyph::groupRemove);
    // The tick lives in the shared bool, not in the box, so it outlasts the first dialog and can
    // be read after the second one.
    first.extra = [alsoRefuse, refusalLabel](const std::function<void()>&) -> QWidget* {
        auto* box = new VrexCheckBox(refusalLabel, *alsoRefuse, {},
                                     VrexCheckBoxOptions{.compact = true, .labelStyle = [](const AppTheme& t) {
                                         return TextStyle{.size = editRouteFlowMetrics::refusalLabelSize,
                                                          .color = t.colors.textPrimary};
                                     }});
        box->setObjectName(QStringLiteral("alsoRefuse"));
        QPointer<VrexCheckBox> shown = box;
        // The callback stores the new value and writes it back to the box; the QPointer covers a
        // box that is already destroyed.
        box->setOnChanged([alsoRefuse, shown](bool value) {
            *alsoRefuse = value;
            if (shown) shown->setValue(value);
        });
        return box;
    };
    const bool goOn = co_await showTimedConfirm(host.page, l->coAuthorsLeaveBody(), l->coAuthorsLeaveContinue(),
                                                l->coAuthorsLeaveTitle(), first);
    if (!goOn || !host.page) co_return;
    // Default options: the final question has neither the icon nor the check box.
    const TimedConfirmOptions last;
    const bool giveUp = co_await showTimedConfirm(host.page, l->coAuthorsLeaveFinalBody(), l->coAuthorsLeaveConfirm(),
                                                  l->coAuthorsLeaveFinalTitle(), last);
    if (!giveUp || !host.page) co_return;
    host.setSaving(true);
    std::exception_ptr failure;
    try {
        // The tick is read here, after both answers, so backing out of either question sends
        // nothing.
        co_await host.repository->leaveCoAuthorship(opened.wallId, opened.id, *alsoRefuse, uid);
        refreshWallRoutes(host, opened.wallId);
        // The note goes through the router, not the page, so it shows even if the page was closed
        // during the call.
        router::showNote(vrexNote(l->coAuthorsLeft()));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!host.page) co_return;
    if (failure) host.setFormError(l->routeSaveFailedWith(userErrorText(host.page, failure)));
    host.setSaving(false);
    if (!failure) closeEditPage(host.page, EditRouteResult::deleted);
}

QCoro::Task<bool> publishHiddenRoute(QPointer<QWidget> page, std::shared_ptr<RouteRepository> repository,
                                     QString wallId, QString routeId, std::function<void(bool)> setBusy)
{
    if (!page) co_return false;
    const auto l = catalogueOrFallback(page);
    const VrexConfirmOptions question{.body = l->routePublishBody()};
    const bool yes = co_await showVrexConfirm(page, l->commonPublish(), l->routePublishTitle(), question);
    if (!yes || !page) co_return false;
    // The flag is raised only after a yes, so a declined question needs no reset.
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await repository->setHidden(wallId, routeId, false);
    } catch (...) {
        failure = std::current_exception();
    }
    // False here does not prove that the route is still hidden: the write may have succeeded while
    // the page went away.
    if (!page) co_return false;
    if (failure) router::showNote(vrexNote(l->commonFailed(userErrorText(page, failure)), {.error = true}));
    setBusy(false);
    co_return !failure;
}

}  // namespace vrex
