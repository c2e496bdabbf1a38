#pragma once

// Stand-in for the meetups feature's section of a climber's meetups, which both profiles show. It
// carries that feature's name and shape and shows nothing (zero size) until the meetups feature
// replaces it.
#include <QString>
#include <QWidget>

namespace vrex {

// Meetups (stand-in): the user's meetups the signed-in user may see; no meetups exist yet.
class UserMeetupsSection : public QWidget {
    Q_OBJECT
public:
    explicit UserMeetupsSection(QString userId, QWidget* parent = nullptr);
};

}  // namespace vrex
