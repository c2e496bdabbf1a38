#pragma once

#include <QLoggingCategory>

// The share picture: a photo that could not be loaded (its address without the query), a picture
// that could not be saved (the kind of failure, never a download address).
Q_DECLARE_LOGGING_CATEGORY(lcRoutePost)
