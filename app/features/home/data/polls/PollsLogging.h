#pragma once

#include <QLoggingCategory>

namespace vrex {

// The polls' log: "vrex.home.polls" (unreadable poll documents, dismissals not stored or synced).
// Warnings and errors are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcPolls)

}  // namespace vrex
