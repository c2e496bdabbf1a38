/*
 * Keeps the process-wide look of dialogs, sheets and notes, starting from the struct's defaults
 * until another is assigned.
 */
#include "platform/router/ModalStyle.h"

namespace vrex::router {

namespace {

ModalStyle& installedStyle()
{
    static ModalStyle style;
    return style;
}

}  // namespace

const ModalStyle& modalStyle()
{
    return installedStyle();
}

void setModalStyle(const ModalStyle& style)
{
    installedStyle() = style;
}

}  // namespace vrex::router
