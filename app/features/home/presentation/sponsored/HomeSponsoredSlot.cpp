#include "features/home/presentation/sponsored/HomeSponsoredSlot.h"

namespace vrex {

HomeSponsoredSlot::HomeSponsoredSlot(QString, QWidget* parent) : QWidget(parent) { hide(); }

}  // namespace vrex
