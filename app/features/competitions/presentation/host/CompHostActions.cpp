/*
 * Carries out the link buttons' actions and reports the outcome in a router note. The view serves
 * to find the texts and to tell whether the card still exists.
 */
#include "features/competitions/presentation/host/CompHostActions.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/VrexNote.h"
#include "platform/router/Modals.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace vrex {

bool compOpenLink(QWidget* view, const QString& link)
{
    // Becomes null if the view is destroyed during the launch, where a plain pointer would dangle.
    QPointer<QWidget> alive(view);
    // Strict parsing makes a malformed link invalid instead of repairing it as the default mode
    // does.
    const QUrl url(link, QUrl::StrictMode);
    // Only our own web links reach the system, never a local file or another handler.
    const bool opened = isWebLink(url) && LinkLauncher::current().launch(url, LinkLauncher::Mode::ExternalApplication);
    if (!opened && alive) {
        if (const auto l = l10nOf(alive)) router::showNote(vrexNote(l->errorGeneric(), {.error = true}));
    }
    return opened;
}

void compCopyLink(QWidget* view, const QString& text)
{
    QPointer<QWidget> alive(view);
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    if (!alive) return;
    if (const auto l = l10nOf(alive)) router::showNote(vrexNote(l->compLinkCopied()));
}

}  // namespace vrex
