#pragma once

// Stand-ins for what the desktop frame uses of the home feature's tabbed main shell, which is not
// built yet. They carry that feature's names and shapes; the home feature's MainShell replaces them
// (it publishes its own state after each frame in which its tab changed, and its tab tap also gives
// a haptic tap). Until then the state follows the router's tab shell: shown while the shell is in the
// router's pages, its tab is the router's current branch, and its tab tap switches branches.
#include "core/platform/mac/MacMenuCommands.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/providers/Providers.h"

#include <optional>

class QWidget;

namespace vrex {

// Home: adds one whenever the home lists should load again (the menu's Refresh, a tap on the home
// tab); the home lists are keyed by it.
inline const auto homeRefreshTickProvider =
    providers::StateProvider<int>("homeRefreshTickProvider", [](providers::Ref&) { return 0; });

// Home: the shell's state while the tabbed main shell is shown, none otherwise (signed out, start
// pages) (stand-in: derived from the router's tab shell).
class ShellNavNotifier : public providers::StateNotifier<std::optional<ShellNavState>> {
public:
    std::optional<ShellNavState> build();

private:
    void follow();
    std::optional<ShellNavState> stateFor(int branch);

    int shownBranch_ = -1;
    ListenerHandle routerListener_;
};

inline const auto shellNavProvider = providers::NotifierProvider<ShellNavNotifier>("shellNavProvider");

// Home: opens the competition panel when the user may open it (an organiser, or a co-author of a
// competition), else explains how to become an organiser (stand-in for the competitions feature's
// organiser access sheet: its title and text in a dialog on the root navigator).
void openCompetitionPanel(QWidget* context);

}  // namespace vrex
