/*
 * Keeps one process-wide installer function and applies it to strips; without an installer, or for
 * a null strip, nothing happens.
 */
#include "core/widgets/WindowDrag.h"

namespace vrex {

namespace {
WindowDragInstaller& installed()
{
    static WindowDragInstaller installer;
    return installer;
}
}  // namespace

void setWindowDragInstaller(WindowDragInstaller installer)
{
    installed() = std::move(installer);
}

void installWindowDrag(QWidget* strip)
{
    if (installed() && strip) installed()(strip);
}

}  // namespace vrex
