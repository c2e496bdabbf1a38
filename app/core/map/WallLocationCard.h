#pragma once

// The small map card of a wall's position on the wall's information page: a still map centred on
// the wall with its pin and an "Open map" chip; a tap (or Enter, Space) opens the walls map
// focused on this wall.
#include "core/map/VrexMap.h"
#include "core/widgets/KeyTapDetector.h"

#include <QString>

namespace vrex {

class WallLocationCard : public KeyTapDetector {
    Q_OBJECT
public:
    WallLocationCard(QString wallId, LatLng point, QWidget* parent = nullptr);

    // The walls map location this card opens.
    static QString mapLocationFor(const QString& wallId);
    VrexMap* map() const { return map_; }

private:
    QString wallId_;
    VrexMap* map_ = nullptr;
};

}  // namespace vrex
