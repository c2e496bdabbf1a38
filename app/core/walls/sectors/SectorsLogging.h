#pragma once

#include <QLoggingCategory>

// Sectors: a problem count that failed (info), a removal record that was not written (warning).
Q_DECLARE_LOGGING_CATEGORY(lcSectors)
