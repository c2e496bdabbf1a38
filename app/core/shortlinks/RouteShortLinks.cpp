/*
 * Copies a route's link while a second coroutine makes sure its short link exists. copyRouteLink()
 * starts ensureForCopy() without waiting, looks the slug up and copies one of the two links. Both
 * share one RouteLinkCopyState, so either order of finishing works: a slug found taken before the
 * copy steers it to the web link, and one found taken afterwards replaces the short link already
 * copied.
 */
#include "core/shortlinks/RouteShortLinks.h"

#include "core/shortlinks/ShortLinkProviders.h"
#include "core/utils/ShortLinkService.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/VrexLink.h"
#include "core/widgets/dialogs/ContextMenuRegion.h"
#include "platform/async/Timeout.h"
#include "platform/providers/WidgetRef.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace vrex {

namespace {

// What one copy has put on the clipboard so far.
struct RouteLinkCopyState {
    // Set once the short link has been copied; without it the ensure step leaves the clipboard
    // alone.
    bool copiedShort = false;
    bool taken = false;
};

void copyRouteLinkText(const QPointer<QWidget>& context, const QString& text)
{
    // The widget may be gone after a wait; the text is then still copied, only without the notice.
    if (context) {
        copyLinkWithNotice(context.data(), text);
    } else {
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    }
}

// Whether the slug is free or this route's, as far as one bounded read tells; none when unknown.
QCoro::Task<std::optional<ShortLinkWrite>> boundedShortLinkState(std::shared_ptr<const ShortLinkService> service,
                                                                 QString routeId, QString wallId)
{
    // A failed or late lookup becomes none instead of an exception, so the copy goes on with the
    // web link.
    try {
        QCoro::Task<ShortLinkWrite> read = service->shortLinkState(routeId, wallId);
        const ShortLinkWrite state = co_await withTimeout(std::move(read), routeShortLinkMetrics::copyLookupBound);
        co_return std::optional<ShortLinkWrite>(state);
    } catch (...) {
        co_return std::optional<ShortLinkWrite>();
    }
}

QCoro::Task<> ensureForCopy(std::shared_ptr<const ShortLinkService> service, QString grade, QString routeId,
                            QString routeName, QString wallId, std::shared_ptr<RouteLinkCopyState> state,
                            QPointer<QWidget> context)
{
    const QString shortUrl = service->routeUrl(routeId, wallId);
    const QString webUrl = service->routeWebUrl(routeId, wallId);
    const bool taken = co_await ensureRouteShortLinkIsTaken(service, grade, routeId, routeName, wallId);
    if (!taken) co_return;
    // Set before the clipboard check, so that a copy still waiting for its lookup sees it and
    // takes the web link.
    state->taken = true;
    // Only the link this copy put there is replaced; anything copied since stays.
    if (state->copiedShort && QGuiApplication::clipboard()->text() == shortUrl) copyRouteLinkText(context, webUrl);
}

}  // namespace

QCoro::Task<bool> ensureRouteShortLinkIsTaken(std::shared_ptr<const ShortLinkService> service, QString grade,
                                              QString routeId, QString routeName, QString wallId)
{
    try {
        co_await service->ensureRouteShortLink(grade, routeId, routeName, wallId);
    } catch (const ShortLinkTaken&) {
        co_return true;
    } catch (...) {
        // Offline or refused: the link is still shown and copied; the write may land later.
    }
    co_return false;
}

QCoro::Task<> copyRouteLink(QWidget* context, QString grade, QString routeId, QString routeName, QString wallId)
{
    // Read before the first wait, while the context widget is still there to find the provider
    // through.
    const std::shared_ptr<const ShortLinkService> service = providers::read(context, shortLinkServiceProvider);
    const QPointer<QWidget> where(context);
    auto state = std::make_shared<RouteLinkCopyState>();
    runUnawaited(ensureForCopy(service, grade, routeId, routeName, wallId, state, where));

    // With an unsafe id the lookup is skipped, known stays empty and the web link is copied.
    const bool safe = VrexLink::isSafeId(routeId.trimmed()) && VrexLink::isSafeId(wallId.trimmed());
    std::optional<ShortLinkWrite> known;
    if (safe) known = co_await boundedShortLinkState(service, routeId, wallId);
    // Evaluated after the wait, so taken may have changed meanwhile: if the lookup found the slug
    // free but the ensure step has since lost it, the web link wins. No suspension follows before
    // copiedShort is set, so the other coroutine cannot slip in between.
    const bool useShort = known && *known != ShortLinkWrite::Taken && !state->taken;
    copyRouteLinkText(where, useShort ? service->routeUrl(routeId, wallId) : service->routeWebUrl(routeId, wallId));
    state->copiedShort = useShort;
}

}  // namespace vrex
