#include "core/router/ScreenBuilders.h"

namespace vrex {

void ScreenBuilders::registerScreen(const QString& screenName, router::PageBuilder builder)
{
    // A name without a builder would leave its routes with no page at all.
    if (screenName.isEmpty() || !builder) return;
    builders_.insert(screenName, std::move(builder));
}

const router::PageBuilder* ScreenBuilders::find(const QString& screenName) const
{
    const auto it = builders_.constFind(screenName);
    return it == builders_.constEnd() ? nullptr : &it.value();
}

void ScreenBuilders::registerShell(router::ShellBuilder builder)
{
    if (builder) shell_ = std::move(builder);
}

}  // namespace vrex
