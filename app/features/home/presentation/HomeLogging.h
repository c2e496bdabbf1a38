#pragma once

#include <QLoggingCategory>

namespace vrex {

// The home feature's log: "vrex.home". Warnings and errors are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcHome)

}  // namespace vrex
