#pragma once

#include <QString>
#include <QWidget>

namespace vrex {

// The card of the user's sends by the tags of their routes: a radar, a few chips, or the empty hint.
class TagRadarChart : public QWidget {
    Q_OBJECT
public:
    explicit TagRadarChart(QString uid, QWidget* parent = nullptr);
};

}  // namespace vrex
