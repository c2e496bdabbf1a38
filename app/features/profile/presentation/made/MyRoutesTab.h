#pragma once

#include <QString>
#include <QWidget>

namespace vrex {

// The profile's tab of the routes the user made or co-authors, live, searchable and sortable.
class MyRoutesTab : public QWidget {
    Q_OBJECT
public:
    explicit MyRoutesTab(QString uid, QWidget* parent = nullptr);
};

}  // namespace vrex
