#pragma once

#include <QWidget>

class QLabel;

namespace vrex::testing {

// The one page of the stand-in app library that engine and host tests load instead of the real
// application (which would start its backend): it echoes the last menu command it received.
class StubAppPage : public QWidget {
    Q_OBJECT
public:
    explicit StubAppPage(QWidget* parent = nullptr);

    void showMenuCommand(const QString& id);

private:
    QLabel* lastCommand_;
};

}  // namespace vrex::testing
