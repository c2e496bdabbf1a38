#pragma once

#include <QLoggingCategory>

// The logbook import: a job that failed, a logbook address that is not usable (warnings).
Q_DECLARE_LOGGING_CATEGORY(lcZaruvEvImport)
