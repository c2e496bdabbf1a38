#pragma once

#include <QWidget>

#include <functional>

namespace vrex::scopes {

// Runs the callback once, after the widget's next frame: once a paint of the widget has been
// delivered, in a later turn of the event loop (so the frame is complete). Asks for that frame
// itself. A widget that is never shown never runs it; a widget destroyed before runs nothing.
// "After the first frame" in a widget's constructor is this same call.
void afterNextFrame(QWidget* widget, std::function<void()> callback);

}  // namespace vrex::scopes
