/*
 * Shows the tabs of a shell route as a stack of navigator views, one per visited tab. Switching
 * goes through the router; the resulting change notification runs sync(), which brings the tab's
 * view to the front.
 */
#include "platform/router/NavigationShell.h"

#include "platform/router/NavigatorView.h"
#include "platform/router/Router.h"

#include <QStackedLayout>

namespace vrex::router {

NavigationShell::NavigationShell(std::shared_ptr<ShellState> shell, std::shared_ptr<Navigator> root, QWidget* parent)
    : QWidget(parent), shell_(std::move(shell)), root_(std::move(root)), stack_(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("NavigationShell"));
    stack_->setContentsMargins(0, 0, 0, 0);
    listener_ = shell_->changes.addListener([this] { sync(); });
    sync();
}

NavigationShell::~NavigationShell() = default;

int NavigationShell::branchCount() const
{
    return static_cast<int>(shell_->route->branches.size());
}

void NavigationShell::goBranch(int index, bool initialLocation)
{
    if (Router* router = root_->router()) router->goBranch(index, initialLocation);
}

NavigatorView* NavigationShell::branchView(int index) const
{
    // An index out of range and a tab without a view both give nullptr.
    if (index < 0 || index >= static_cast<int>(views_.size())) return nullptr;
    return views_[static_cast<size_t>(index)];
}

void NavigationShell::sync()
{
    views_.resize(shell_->branches.size(), nullptr);
    for (size_t i = 0; i < shell_->branches.size(); ++i) {
        // Views are built late and then kept: with three tabs and only the first visited, views_
        // is one view and two nullptrs.
        if (views_[i] || !shell_->branches[i]) continue;
        views_[i] = new NavigatorView(shell_->branches[i], this);
        stack_->addWidget(views_[i]);
    }
    if (NavigatorView* current = branchView(shell_->current)) stack_->setCurrentWidget(current);
}

}  // namespace vrex::router
