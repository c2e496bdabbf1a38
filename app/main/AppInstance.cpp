#include "main/AppInstance.h"

#include "main/StartupPlaceholderPage.h"

#include <QLayout>
#include <QWidget>

namespace vrex {

AppInstance::AppInstance(const engine::AppContext& context)
    : macChannel_(*context.messenger, QStringLiteral("vrex/mac"))
{
    macChannel_.setMethodCallHandler([this](const channels::MethodCall& call, channels::MethodResult result) {
        if (call.method != QLatin1String("menu")) {
            result.notImplemented();
            return;
        }
        if (const auto id = call.arguments.toText()) onMenuCommand(*id);
        result.success();
    });

    page_ = new StartupPlaceholderPage(context.root);
    if (context.root->layout()) context.root->layout()->addWidget(page_);
}

AppInstance::~AppInstance()
{
    macChannel_.setMethodCallHandler({});
    delete page_.data();
}

void AppInstance::onMenuCommand(const QString& id)
{
    if (page_) page_->showMenuCommand(id);
}

}  // namespace vrex
