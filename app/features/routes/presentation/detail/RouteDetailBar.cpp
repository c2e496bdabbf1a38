/*
 * Builds the route page's bar and keeps its title, buttons and fade in step with the route, the
 * viewer and the scroll position. The body pushes those three in through setRoute, setViewer and
 * setTitleVisible, and the bar holds the last values, so a later change of one can be combined
 * with the others. Which actions show is decided in showRoles alone. The editor runs as a
 * coroutine that may outlast the bar, so it works on copies and guarded pointers after its wait.
 */
#include "features/routes/presentation/detail/RouteDetailBar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/social/shield/ContentMenu.h"
#include "core/social/shield/ContentShield.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "features/routes/domain/EditRouteForm.h"
#include "features/routes/presentation/detail/RouteQrSheet.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"
#include "platform/router/SafeNavigation.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The label is left empty here; the constructor's language watcher sets the tooltip and the
// accessible name, so a new action must be added there too.
HitArea* routeBarAction(Glyph glyph, std::function<void()> onTap, const char* name)
{
    namespace m = routeDetailBarMetrics;
    auto* icon = new IconView(glyphIcon(glyph), m::iconSize, [](const AppTheme& t) { return t.appBar.foreground; });
    auto* action = new HitArea(icon, std::move(onTap), QString(), m::actionSize);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QString routeWallPath(const QString& wallId)
{
    return QStringLiteral("/walls/") + router::encodePathSegment(wallId);
}

}  // namespace

RouteDetailBar::RouteDetailBar(QString wallId, ClimbingRoute route, QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), route_(std::move(route))
{
    namespace m = routeDetailBarMetrics;
    setObjectName(QStringLiteral("routeDetailBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* arrow = new IconView(glyphIcon(Glyph::arrowBack), m::backIconSize, [](const AppTheme& t) { return t.appBar.foreground; });
    back_ = new HitArea(arrow, [this] { router::popOrGo(this, QStringLiteral("/walls")); }, QString(), FrostedAppBar::leadingSize);
    back_->setObjectName(QStringLiteral("routeDetailBack"));

    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(QStringLiteral("routeDetailTitle"));
    title_->setMaxLines(1);
    titleFade_ = new QGraphicsOpacityEffect(title_);
    // Starts at 0 to agree with titleVisible_ being false: setTitleVisible(false) returns early
    // and would not hide a title that started visible.
    titleFade_->setOpacity(0);
    title_->setGraphicsEffect(titleFade_);
    fadeListener_ = fade_.addListener([this] { titleFade_->setOpacity(fade_.value()); });

    ContentMenuButtonOptions menu;
    menu.size = m::actionSize;
    menu.iconSize = m::iconSize;
    // A reported or blocked route is no longer the viewer's to look at. The page's step: the report
    // or block turns the page into its stand-in, and this bar goes with the old body.
    menu.onDoneForPage = [](ContentMenuResult, const QPointer<QObject>& page) { router::popFrom(page); };
    report_ = new ContentMenuButton(ReportTarget::route, ContentShield::routePath(wallId_, route_.id), route_.creatorId,
                                    std::move(menu));
    report_->setObjectName(QStringLiteral("routeDetailReport"));
    qr_ = routeBarAction(Glyph::qrCode, [this] { openQrSheet(); }, "routeDetailQr");
    edit_ = routeBarAction(Glyph::edit, [this] { runUnawaited(openEditor()); }, "routeDetailEdit");

    // The title and the buttons must exist by now, since the bar takes their pointers by value;
    // the role changes later only hide or show them.
    bar_ = new FrostedAppBar({.titleWidget = title_, .actions = {report_, qr_, edit_}, .leading = back_}, this);
    column->addWidget(bar_);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        back_->setToolTip(l.commonBack());
        back_->setAccessibleName(l.commonBack());
        qr_->setToolTip(l.qrShareRoute());
        qr_->setAccessibleName(l.qrShareRoute());
        edit_->setToolTip(l.routeEdit());
        edit_->setAccessibleName(l.routeEdit());
    });
    // Passing route_ to its own setter works because the parameter is a value: the copy is
    // complete before the member is overwritten. The call is made for the title, which has to be
    // censored again.
    profanityScope.watch(this, [this](const bool&) { setRoute(route_); });
    setRoute(route_);
    showRoles();
}

RouteDetailBar::~RouteDetailBar() = default;

void RouteDetailBar::setRoute(ClimbingRoute route)
{
    route_ = std::move(route);
    title_->setText(censorFor(this, route_.name));
    showRoles();
}

void RouteDetailBar::setViewer(const QString& uid, bool adminMode)
{
    uid_ = uid;
    adminMode_ = adminMode;
    showRoles();
}

// An author gets the editor and no menu, another viewer gets the menu only, and another viewer in
// administrator mode gets both.
void RouteDetailBar::showRoles()
{
    const bool author = route_.isAuthor(uid_);
    // The menu hides itself further while signed out and on the viewer's own routes.
    report_->setVisible(!author);
    edit_->setVisible(author || adminMode_);
}

void RouteDetailBar::setTitleVisible(bool visible)
{
    // The body calls this at every scroll step, so only a real change may start the fade.
    if (visible == titleVisible_) return;
    titleVisible_ = visible;
    if (visible) {
        fade_.forward();
    } else {
        fade_.reverse();
    }
}

double RouteDetailBar::titleOpacity() const { return titleFade_->opacity(); }

void RouteDetailBar::openQrSheet()
{
    // The label is made when the sheet opens, so it uses the grade scale in force at that moment.
    const QString grade = GradeFormat::label(route_.grade, gradeScaleScope.of(this));
    showRouteQrSheet(this, wallId_, route_.id, route_.name, grade);
}

// Opens the editor and waits for its answer. Whatever is needed after the wait is put into locals
// first, because the bar may be destroyed meanwhile.
QCoro::Task<> RouteDetailBar::openEditor()
{
    router::Router* router = router::Router::maybeOf(this);
    // A second tap while the editor is open is ignored, so it is not pushed twice.
    if (!router || editing_) co_return;
    editing_ = true;
    const QString path = routeWallPath(wallId_) + QStringLiteral("/route/") + router::encodePathSegment(route_.id) +
                         QStringLiteral("/edit");
    // Built before the wait, as wallId_ cannot be read once the bar is gone.
    const QString wallPath = routeWallPath(wallId_);
    // The answer is the route page's, not this bar's: a route deleted in the editor turns the page
    // into its stand-in, and this bar goes with the old body before the editor closes.
    const QPointer<QObject> page = router::pageOf(this);
    const QPointer<RouteDetailBar> self(this);
    QCoro::Task<std::optional<EditRouteResult>> editing = router->push<EditRouteResult>(path, route_);
    const std::optional<EditRouteResult> result = co_await whileAlive(page, std::move(editing));
    if (self) self->editing_ = false;
    // An empty result compares unequal to deleted, so an editor closed without an answer leaves
    // the page where it is.
    if (result == EditRouteResult::deleted) router::popOrGoFrom(page, wallPath);
}

}  // namespace vrex
