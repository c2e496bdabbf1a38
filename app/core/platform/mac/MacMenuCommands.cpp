/*
 * Turns a menu id into one navigation step or action, by way of the functions in the environment
 * the object was built with. handle() fetches the router and the shell state anew for each id,
 * compares the id with the fixed names and last with the "tab:" form, and drops an unknown id
 * silently. A command whose router, shell or function is absent does nothing, so an id may arrive
 * at a moment when it cannot be carried out.
 */
#include "core/platform/mac/MacMenuCommands.h"

#include "app/l10n/AppLocalizations.h"
#include "core/config/AppConfig.h"
#include "core/localization/Localization.h"
#include "core/platform/mac/MacActions.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Location.h"
#include "platform/router/NavigatorKey.h"
#include "platform/router/Router.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace vrex {

namespace {
const QString kTabPrefix = QStringLiteral("tab:");
constexpr int kWallsTab = 1;
constexpr int kTabCount = 5;
}  // namespace

// "tab:3" gives 3 and "tab:04" gives 4, while "tab:5", "tab:" and "tab:123" give none. The limit
// of two digits, checked before the conversion, keeps the number at 99 or less, so toInt() cannot
// overflow.
std::optional<int> MacMenuCommands::tabIndexOf(const QString& id)
{
    if (!id.startsWith(kTabPrefix)) return std::nullopt;
    const QStringView digits = QStringView(id).mid(kTabPrefix.size());
    // Digits only: no sign, blanks or other notation, so nothing but a tab number gets through.
    if (digits.isEmpty() || digits.size() > 2) return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
    }
    const int index = digits.toInt();
    if (index >= kTabCount) return std::nullopt;
    return index;
}

MacMenuCommands::MacMenuCommands(MenuCommandEnvironment environment) : env_(std::move(environment))
{
    // handle() calls openExternal without testing it, so an empty one has to be filled here. The
    // functions that get no default are tested before each use.
    if (!env_.rootContext) env_.rootContext = [] { return router::rootNavigatorKey.currentContext(); };
    if (!env_.openExternal) env_.openExternal = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

QUrl MacMenuCommands::helpWebUrl() { return QUrl(AppConfig::webUrl()); }

QUrl MacMenuCommands::helpReportUrl()
{
    QUrl url(QStringLiteral("mailto:") + AppConfig::contactEmail());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Vrex pre Mac – problém"));
    url.setQuery(query);
    return url;
}

QWidget* MacMenuCommands::rootContext() const { return env_.rootContext ? env_.rootContext() : nullptr; }

void MacMenuCommands::handle(const QString& id)
{
    router::Router* router = env_.router ? env_.router() : nullptr;
    const std::optional<ShellNavState> shell = env_.shell ? env_.shell() : std::nullopt;

    if (id == QLatin1String("checkUpdates")) {
        if (QWidget* root = rootContext(); root && env_.checkUpdates) env_.checkUpdates(root);
    } else if (id == QLatin1String("settings")) {
        if (shell && router) router->go(QStringLiteral("/profile?tab=nastavenia"));
    } else if (id == QLatin1String("newWall")) {
        if (shell && router) router->push(QStringLiteral("/walls/create"));
    } else if (id == QLatin1String("newRoute")) {
        if (shell && router) newRoute(*router, *shell);
    } else if (id == QLatin1String("openLink")) {
        if (QWidget* root = rootContext(); shell && root && env_.openLinkDialog) env_.openLinkDialog(root);
    } else if (id == QLatin1String("refresh")) {
        if (env_.refreshHome) env_.refreshHome();
    } else if (id == QLatin1String("back")) {
        back(router);
    } else if (id == QLatin1String("search")) {
        MacActions::requestFind();
    } else if (id == QLatin1String("helpWeb")) {
        env_.openExternal(helpWebUrl());
    } else if (id == QLatin1String("helpReport")) {
        env_.openExternal(helpReportUrl());
    } else if (id.startsWith(kTabPrefix)) {
        // The tap needs a shown shell, a number that names a tab and a tapTab function;
        // tabIndexOf() has already limited the index to 0 to 4.
        if (const std::optional<int> index = tabIndexOf(id); shell && index && shell->tapTab) shell->tapTab(*index);
    }
}

void MacMenuCommands::newRoute(router::Router& router, const ShellNavState& shell)
{
    const QStringList segments = router::Location::parse(router.location()).segments();
    // On a page of one wall the new route belongs to that wall: "/walls/42" and the pages below it
    // lead to "/walls/42/add-route". "create" stands in the place of a wall id without being one,
    // so it takes the other way below.
    if (segments.size() >= 2 && segments[0] == QLatin1String("walls") && segments[1] != QLatin1String("create")) {
        router.push(QStringLiteral("/walls/") + router::encodePathSegment(segments[1]) + QStringLiteral("/add-route"));
        return;
    }
    // Without a wall to add to, the walls tab is opened first and a note asks for a wall. The tab
    // changes even when there is no root view; only the note, whose text is looked up through that
    // view, is then left out.
    if (shell.tapTab) shell.tapTab(kWallsTab);
    QWidget* root = rootContext();
    if (!root) return;
    const QString text = l10nOf(root)->macOpenWallFirst();
    if (env_.showNote) env_.showNote(text);
    else router.notes().show(router::Note{.message = text});
}

void MacMenuCommands::back(router::Router* router)
{
    // The same guarded step back as Escape and a back button: a page with unsaved edits, or a panel
    // that may not be dismissed, keeps its say (PopScope); with nothing to pop the main shell's own
    // back request takes it (its tab history, then the leave question).
    if (router) router::guardedBack(*router);
}

}  // namespace vrex
