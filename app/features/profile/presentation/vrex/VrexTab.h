#pragma once


#include <QWidget>

namespace vrex {

// The profile's application tab: the friend QR card, settings, tools, help pages and the account.
class VrexTab : public QWidget {
    Q_OBJECT
public:
    explicit VrexTab(QWidget* parent = nullptr);
};

}  // namespace vrex
