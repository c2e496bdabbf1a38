/*
 * Keeps the last applied style in one function-local static, built on first use, so a read before
 * any apply is valid.
 */
#include "core/theme/SystemUiStyle.h"

namespace vrex {

namespace {
SystemUiStyle& applied()
{
    static SystemUiStyle style = systemOverlayFor(false);
    return style;
}
}  // namespace

SystemUiStyle systemOverlayFor(bool dark)
{
    return SystemUiStyle{.lightIcons = dark, .enforceContrast = false};
}

void applySystemUiStyle(const SystemUiStyle& style)
{
    applied() = style;
}

SystemUiStyle currentSystemUiStyle()
{
    return applied();
}

}  // namespace vrex
