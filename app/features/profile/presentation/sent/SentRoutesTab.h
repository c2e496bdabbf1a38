#pragma once


#include <QWidget>

namespace vrex {

// The profile's tab of the signed-in user's sends: scope chips over the searchable, sortable list.
class SentRoutesTab : public QWidget {
    Q_OBJECT
public:
    explicit SentRoutesTab(QWidget* parent = nullptr);
};

}  // namespace vrex
