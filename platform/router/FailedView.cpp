/*
 * Holds one builder for the whole process and turns a page's exception into a replacement view,
 * with nullptr as the answer whenever that is impossible.
 */
#include "platform/router/FailedView.h"

namespace vrex::router {

namespace {

FailedViewBuilder& installed()
{
    // Created on first use, so installing a builder does not depend on static initialisation
    // order.
    static FailedViewBuilder builder;
    return builder;
}

}  // namespace

void setFailedViewBuilder(FailedViewBuilder builder)
{
    installed() = std::move(builder);
}

QWidget* buildFailedView(std::exception_ptr error, const QString& location)
{
    if (!installed()) return nullptr;
    try {
        return installed()(std::move(error), location);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace vrex::router
