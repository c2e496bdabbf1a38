#include "server/ServerSchema.h"

namespace vrex::server {

ServerSchema serverSchema()
{
    // The stores' parts join here as each store lands; until then both steps are missing and
    // the server says so instead of serving a database it cannot check.
    return ServerSchema{};
}

}  // namespace vrex::server
