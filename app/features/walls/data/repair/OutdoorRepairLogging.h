#pragma once

#include <QLoggingCategory>

// The outdoor repair job: the number of documents it completed (debug), a run that failed (warning).
Q_DECLARE_LOGGING_CATEGORY(lcOutdoorRepair)
