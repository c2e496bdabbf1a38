/*
 * Builds the page that shows a wall's plan over the whole window and opens it as a modal. The
 * opening function refuses a blank plan address, then hands the router a builder that makes the
 * page. The page stacks a title bar over a padded body holding a full-screen routes map, which
 * does the loading, filtering and zooming itself.
 */
#include "core/walls/map/WallMapViewer.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/map/WallRoutesMap.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/ZoomPanView.h"
#include "platform/router/Modals.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

WallMapViewer::WallMapViewer(WallEntity wall, std::optional<QString> highlightRouteId, QWidget* parent) : QWidget(parent)
{
    namespace m = wallMapViewerLook;
    setObjectName(QStringLiteral("wallMapViewer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title->setObjectName(QStringLiteral("wallMapViewerTitle"));
    title->setMaxLines(1);
    title_ = title;
    bar_ = new FrostedAppBar({.titleWidget = title, .closeStyle = true});
    column->addWidget(bar_);
    auto* body = new QWidget;
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(m::margin, m::margin, m::margin, m::margin);
    // The two flags ask for the full-screen form and for no section title, since the bar above
    // already carries one.
    map_ = new WallRoutesMap(std::move(wall), std::move(highlightRouteId), true, false);
    inner->addWidget(map_);
    column->addWidget(body, 1);
    watchL10n(this, [title](const l10n::AppLocalizations& l) { title->setText(l.wallMap()); });
    // The background colour is looked up while painting, so a theme change needs no more than a
    // repaint.
    watchTheme(this, [this](const AppTheme&) { update(); });
    // The navigator focuses the page it shows: the keys then reach the plan first (+ and − zoom
    // it, 0 puts it back, the arrows move it).
    if (ZoomPanView* zoom = map_->zoomView()) {
        setFocusPolicy(Qt::StrongFocus);
        setFocusProxy(zoom);
    }
}

void WallMapViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorsOf(this).background);
}

QCoro::Task<> showWallMapViewer(QWidget* context, WallEntity wall, std::optional<QString> highlightRouteId)
{
    // An address made of spaces alone counts as no plan: the task then completes at once.
    if (wall.mapImageUrl.value_or(QString()).trimmed().isEmpty()) co_return;
    router::ModalBuilder page = [wall = std::move(wall), highlightRouteId = std::move(highlightRouteId)]() -> QWidget* {
        // The captures are copied rather than moved, so the builder can be called more than once.
        return new WallMapViewer(wall, highlightRouteId);
    };
    co_await router::openFullWindowPage<bool>(context, std::move(page));
}

}  // namespace vrex
