// The entry points through which the engine starts and ends the app.
#include "main/AppInstance.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void* vrexAppMain(vrex::engine::AppContext* context)
{
    // The version is compared before the other fields are read, as they are only meaningful in a
    // matching version.
    if (!context || context->version != vrex::engine::AppContext::kVersion || !context->messenger ||
        !context->root) {
        return nullptr;
    }
    // The caller owns the instance and ends it with vrexAppStop.
    return new vrex::AppInstance(*context);
}

extern "C" Q_DECL_EXPORT void vrexAppStop(void* app)
{
    delete static_cast<vrex::AppInstance*>(app);
}

// app must be a live instance, and context must stay valid until the callback runs.
extern "C" Q_DECL_EXPORT void vrexAppDetach(void* app, vrex::engine::AppDetachedCallback detached, void* context)
{
    static_cast<vrex::AppInstance*>(app)->detach([detached, context] { detached(context); });
}
