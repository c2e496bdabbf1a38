#pragma once

#include "platform/router/Navigator.h"

#include <QWidget>

#include <memory>
#include <vector>

class QStackedLayout;

namespace vrex::router {

class NavigatorView;

// The tabs of a shell route: shows the current tab's navigator; every tab keeps its own stack.
// The shell route's builder receives it and places it in its frame (the main screen with its tab
// bar); the frame switches tabs through goBranch.
class NavigationShell : public QWidget {
    Q_OBJECT
public:
    NavigationShell(std::shared_ptr<ShellState> shell, std::shared_ptr<Navigator> root, QWidget* parent = nullptr);
    ~NavigationShell() override;

    int currentIndex() const { return shell_->current; }
    int branchCount() const;
    // Switches to the tab, as it was left; with initialLocation (or on a first visit) to its first page.
    void goBranch(int index, bool initialLocation = false);
    // The view of a tab's navigator, once the tab was visited.
    NavigatorView* branchView(int index) const;

private:
    void sync();

    std::shared_ptr<ShellState> shell_;
    std::shared_ptr<Navigator> root_;
    QStackedLayout* stack_;
    std::vector<NavigatorView*> views_;
    ListenerHandle listener_;
};

}  // namespace vrex::router
