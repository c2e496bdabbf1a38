/*
 * Builds the menu titles for a language and sends them to the host when they differ from the last
 * ones sent. One changed title sends the whole map again.
 */
#include "core/platform/mac/MenuTitleSync.h"

#include "app/l10n/AppLocalizations.h"
#include "core/platform/mac/MacMenuTitles.h"
#include "core/platform/mac/MacNative.h"

namespace vrex {

QMap<QString, QString> hostMenuTitles(const l10n::Locale& locale, const l10n::AppLocalizations& catalogue)
{
    QMap<QString, QString> titles = MacMenuTitles::forLocale(locale);
    titles.insert(QStringLiteral("view.home"), catalogue.navHome());
    titles.insert(QStringLiteral("view.walls"), catalogue.navSpraywall());
    titles.insert(QStringLiteral("view.training"), catalogue.training_section());
    titles.insert(QStringLiteral("view.meetups"), catalogue.navMeetups());
    titles.insert(QStringLiteral("view.profile"), catalogue.navProfile());
    return titles;
}

bool MenuTitleSync::sync(const l10n::Locale& locale, const l10n::AppLocalizations& catalogue)
{
    QMap<QString, QString> titles = hostMenuTitles(locale, catalogue);
    if (titles == lastSent_) return false;
    // Stored before the host answers: later calls compare with what was sent, not with what was
    // accepted.
    lastSent_ = titles;
    MacNative::unawaited(MacNative::setMenus(titles));
    return true;
}

}  // namespace vrex
