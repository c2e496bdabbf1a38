#pragma once

#include <QLoggingCategory>

// The friend codes and their handshake: failures by kind and uid only, never a code or a link.
Q_DECLARE_LOGGING_CATEGORY(lcFriends)
