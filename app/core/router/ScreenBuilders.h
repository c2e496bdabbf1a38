#pragma once

#include "platform/providers/Providers.h"
#include "platform/router/RouteTable.h"

#include <QHash>
#include <QString>

#include <memory>

namespace vrex {

// The pages feature libraries build, keyed by the screen name the route table gives their routes
// ("WallsScreen", "RouteDetailScreen"). A registered builder replaces the placeholder of every
// route of that name, with the route's path, kind, navigator and redirect rules left as they are;
// screens nobody registered keep their placeholder. It also carries the frame of the tab shell
// (the main shell around the five tabs), which replaces the placeholder shell. The composition
// root fills it, so core never includes a feature.
class ScreenBuilders {
public:
    // Registers the page of that screen; registering a name again replaces its builder.
    void registerScreen(const QString& screenName, router::PageBuilder builder);

    // The builder registered for that screen, or nullptr.
    const router::PageBuilder* find(const QString& screenName) const;
    bool isEmpty() const { return builders_.isEmpty() && !shell_; }

    // Registers the tab shell's frame; registering again replaces it.
    void registerShell(router::ShellBuilder builder);
    // The registered tab shell's frame, or nullptr.
    const router::ShellBuilder* shell() const { return shell_ ? &shell_ : nullptr; }

private:
    QHash<QString, router::PageBuilder> builders_;
    router::ShellBuilder shell_;
};

// The session's registered screens, read once by the router when it is made. Empty by default;
// the composition root overrides it in every session container.
inline const auto screenBuildersProvider = providers::Provider<std::shared_ptr<const ScreenBuilders>>(
    "screenBuildersProvider", [](providers::Ref&) { return std::make_shared<const ScreenBuilders>(); });

}  // namespace vrex
