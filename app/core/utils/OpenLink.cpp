/*
 * Checks the form of a link before handing it to the process-wide launcher, and turns a failed or
 * throwing launch into a plain false. Web and mail links have separate checks; the web path alone
 * tries a second mode and reports to a note host.
 */
#include "core/utils/OpenLink.h"

#include <QDesktopServices>

namespace vrex {

namespace {
LinkLauncher* g_installed = nullptr;

// A launcher that throws counts as one that declined, so openWebLink can still go on to its second
// mode.
bool tryLaunch(const QUrl& url, LinkLauncher::Mode mode)
{
    try {
        return LinkLauncher::current().launch(url, mode);
    } catch (...) {
        return false;
    }
}
}  // namespace

LinkLauncher& LinkLauncher::current()
{
    static DesktopLinkLauncher desktop;
    return g_installed ? *g_installed : desktop;
}

void LinkLauncher::install(LinkLauncher* launcher) { g_installed = launcher; }

bool DesktopLinkLauncher::launch(const QUrl& url, Mode)
{
    return QDesktopServices::openUrl(url);
}

bool isWebLink(const QUrl& url)
{
    // Text without a scheme parses as a relative URL and is refused here, not completed to https.
    if (!url.isValid() || url.isRelative()) return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool openWebLink(const OpenLinkStrings& strings, ErrorNoteHost* noteHost, const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    bool opened = false;
    if (isWebLink(url)) {
        opened = tryLaunch(url, LinkLauncher::Mode::ExternalApplication) ||
                 tryLaunch(url, LinkLauncher::Mode::PlatformDefault);
    }
    if (!opened && noteHost) noteHost->showErrorNote(strings.link_open_failed());
    return opened;
}

bool isMailLink(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0 &&
           !url.path().isEmpty() && url.host().isEmpty();
}

bool openMailLink(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isMailLink(url)) return false;
    return tryLaunch(url, LinkLauncher::Mode::ExternalApplication);
}

}  // namespace vrex
