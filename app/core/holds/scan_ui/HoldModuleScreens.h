#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace vrex {

class ScreenBuilders;

namespace holdModuleRoutes {
inline constexpr char infoPath[] = "/hold-module";
inline constexpr char infoScreen[] = "HoldModuleInfoScreen";
}  // namespace holdModuleRoutes

// Opens the hold-module screen over the page the widget is in; finishes when it is closed. A widget
// outside any router's view opens nothing.
QCoro::Task<> openHoldModuleInfo(QWidget* context);

// Registers the hold-module screen for its route ("/hold-module").
void registerHoldModuleScreens(ScreenBuilders& screens);

}  // namespace vrex
