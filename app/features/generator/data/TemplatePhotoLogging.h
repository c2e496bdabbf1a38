#pragma once

#include <QLoggingCategory>

namespace vrex {

// The template photos' log: "vrex.generator.photo" (the fast decode falling back to a whole decode,
// photos refused by the decode budget, failed encodings). Warnings and errors are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcGeneratorPhoto)

}  // namespace vrex
