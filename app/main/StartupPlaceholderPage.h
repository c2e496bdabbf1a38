#pragma once

#include <QWidget>

class QLabel;

namespace vrex {

// Placeholder first page, shown until the real start-up sequence (splash, session root, router)
// takes over. It names itself as a placeholder and echoes the last menu command it received.
class StartupPlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit StartupPlaceholderPage(QWidget* parent = nullptr);

    void showMenuCommand(const QString& id);

private:
    QLabel* lastCommand_;
};

}  // namespace vrex
