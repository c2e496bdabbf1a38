#pragma once

// The tab shell's state as the rest of the application sees it: the desktop frame's side bar, the
// menu commands and the home lists read it; only the main shell writes it.
#include "platform/providers/Providers.h"

#include <functional>
#include <memory>
#include <optional>

namespace vrex {

// The tab shell while it is shown: its current tab and its tab tap (the one tab switch of the
// application: side bar, menu commands and the shell's own bar all call it).
struct ShellNavState {
    int currentIndex = 0;
    std::function<void(int index)> tapTab;
    // The publisher's (expired once its shell is gone).
    std::weak_ptr<const void> publisher;
};

// The shown shell's state; none while no tab shell is on screen (signed out, start pages, pages
// outside the shell). Set by the main shell after a frame in which its tab changed, and back to
// none when the shell goes.
inline const auto shellNavProvider =
    providers::StateProvider<std::optional<ShellNavState>>("shellNavProvider", [](providers::Ref&) {
        return std::optional<ShellNavState>();
    });

// Adds one whenever the home lists should load again (the menu's Refresh, a tap on the home tab);
// the home lists are keyed by it.
inline const auto homeRefreshTickProvider =
    providers::StateProvider<int>("homeRefreshTickProvider", [](providers::Ref&) { return 0; });

// The tab the user last chose (tab taps and back steps set it); 0 until then.
inline const auto currentTabIndexProvider =
    providers::StateProvider<int>("currentTabIndexProvider", [](providers::Ref&) { return 0; });

// The training timer is shown as a picture in picture (the host says so); the shell then hides its
// tab bar. The training page sets it and sets it back to false when it goes.
inline const auto pipModeProvider =
    providers::StateProvider<bool>("pipModeProvider", [](providers::Ref&) { return false; });

// A tab shell's hold on shellNavProvider: publishes the shell's tab while the shell lives and sets
// the state back to none, in a later turn, once it goes (the frame is then in the middle of
// tearing its views down), unless another shell has published meanwhile (a shell replaced by a new
// one of the same session). Not a widget: the shell owns one and attaches it to its session.
class ShellNavPublisher {
public:
    ShellNavPublisher() = default;
    ~ShellNavPublisher();
    ShellNavPublisher(const ShellNavPublisher&) = delete;
    ShellNavPublisher& operator=(const ShellNavPublisher&) = delete;

    // The session the shell lives in; the first one given is kept.
    void attach(providers::ProviderContainer& container);
    bool attached() const { return !container_.expired(); }

    // Publishes the tab with the shell's tab tap when nothing is published, another tab is, or
    // another shell published it.
    void publish(int index, std::function<void(int index)> tapTab);
    // The shell left the router's pages (its page is on its way out): none is published from now.
    void withdraw();

private:
    std::weak_ptr<providers::ProviderContainer> container_;
    std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

}  // namespace vrex
