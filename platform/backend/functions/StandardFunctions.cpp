#include "platform/backend/functions/StandardFunctions.h"

namespace vrex::backend {

void registerStandardFunctions(FunctionRegistry& registry, const StandardFunctionServices& services)
{
    // | function            | answered by                                              |
    // |---------------------|----------------------------------------------------------|
    // | recordSecurityEvent | the embedded recorder (suspicious sign-in series)        |
    // | placesProxy         | needs the internet: Google Places is not reachable here  |
    auto securityEvents = services.securityEvents;
    registry.add(QStringLiteral("recordSecurityEvent"),
                 [securityEvents](FunctionCall call) { return securityEvents->record(std::move(call)); });
    registry.addNeedsInternet(QStringLiteral("placesProxy"));
}

}  // namespace vrex::backend
