#pragma once

#include <QLoggingCategory>

namespace vrex::auth {

// The account stores' log: "vrex.auth.postgres". What PostgreSQL said goes here, never to a client.
Q_DECLARE_LOGGING_CATEGORY(lcAuthPostgres)

}  // namespace vrex::auth
