#pragma once

#include <QWidget>

namespace vrex {

// What the window shows when start-up could not open what the application needs (the data
// service, the settings): that something went wrong, in the desktop's language, and the reason.
class StartupFailurePage : public QWidget {
public:
    explicit StartupFailurePage(const QString& reason, QWidget* parent = nullptr);
};

}  // namespace vrex
