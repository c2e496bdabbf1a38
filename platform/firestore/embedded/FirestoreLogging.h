#pragma once

#include <QLoggingCategory>

namespace vrex::firestore::embedded {

// The document database's log: "vrex.firestore". Warnings and errors are on by
// default; debug and info lines only when asked for, e.g. QT_LOGGING_RULES="vrex.firestore.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcFirestore)

}  // namespace vrex::firestore::embedded
