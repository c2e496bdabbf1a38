#pragma once

#include <QWidget>

#include <functional>

namespace vrex {

// The window has no title bar of its own: strips of the application (the app bar's tool bar) are
// where the user moves the window and zooms it with a double click. The window drag areas install
// that behaviour on a strip (setWindowDragInstaller, once at start-up); until then a strip is inert.
using WindowDragInstaller = std::function<void(QWidget* strip)>;
void setWindowDragInstaller(WindowDragInstaller installer);
void installWindowDrag(QWidget* strip);

}  // namespace vrex
