// The entry points of the stand-in app library: one page, and the menu handler of "vrex/mac".
#include "platform/channels/MethodChannel.h"
#include "platform/engine/AppEntry.h"
#include "tests/support/stub_app/StubAppPage.h"

#include <QLayout>
#include <QPointer>

namespace {

// Holds the page and its channel handler as one heap object; its address is the opaque pointer
// that vrexAppMain hands out and vrexAppStop deletes.
struct StubApp {
    explicit StubApp(const vrex::engine::AppContext& context) : channel(*context.messenger, QStringLiteral("vrex/mac"))
    {
        page = new vrex::testing::StubAppPage(context.root);
        if (context.root->layout()) context.root->layout()->addWidget(page);
        channel.setMethodCallHandler([this](const vrex::channels::MethodCall& call, vrex::channels::MethodResult result) {
            if (call.method != QLatin1String("menu")) {
                result.notImplemented();
                return;
            }
            // A call whose argument is no text changes nothing on the page but is still answered
            // with success.
            if (const auto id = call.arguments.toText(); id && page) page->showMenuCommand(*id);
            result.success();
        });
    }
    ~StubApp()
    {
        // The handler captures this, so it is taken off before the page and the object go.
        channel.setMethodCallHandler({});
        // The root widget owns the page too and may have deleted it already; the QPointer is then
        // null and the delete does nothing.
        delete page.data();
    }
    vrex::channels::MethodChannel channel;
    QPointer<vrex::testing::StubAppPage> page;
};

}  // namespace

extern "C" Q_DECL_EXPORT void* vrexAppMain(vrex::engine::AppContext* context)
{
    if (!context || context->version != vrex::engine::AppContext::kVersion || !context->messenger || !context->root) {
        return nullptr;
    }
    return new StubApp(*context);
}

extern "C" Q_DECL_EXPORT void vrexAppStop(void* app)
{
    delete static_cast<StubApp*>(app);
}
