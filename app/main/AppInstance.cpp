#include "main/AppInstance.h"

#include "core/platform/mac/MacNative.h"
#include "main/StartupPlaceholderPage.h"

#include <QLayout>
#include <QWidget>

namespace vrex {

AppInstance::AppInstance(const engine::AppContext& context)
{
    MacNative::init(*context.messenger);
    page_ = new StartupPlaceholderPage(context.root);
    if (context.root->layout()) context.root->layout()->addWidget(page_);
    menuCommands_ = MacNative::menuActions().listen([this](const QString& id) { onMenuCommand(id); });
}

AppInstance::~AppInstance()
{
    menuCommands_.cancel();
    // The messenger goes with the engine after this.
    MacNative::detach();
    delete page_.data();
}

void AppInstance::onMenuCommand(const QString& id)
{
    if (page_) page_->showMenuCommand(id);
}

}  // namespace vrex
