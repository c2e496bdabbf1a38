#pragma once

#include <QLoggingCategory>

namespace vrex {

// The generator settings' log: "vrex.generator.settings" (a stored value that could not be read and
// was replaced by the recommended settings). Warnings and errors are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcGeneratorSettings)

}  // namespace vrex
