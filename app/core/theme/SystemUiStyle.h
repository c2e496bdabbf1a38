#pragma once

namespace vrex {

// The style of the system's own bars (status and navigation bar) around the application. The
// desktop has no such bars: applying it only records it (the window's own appearance follows the
// theme through the host channel instead), so the order in which start-up and the theme set it
// stays observable.
struct SystemUiStyle {
    bool lightIcons = false;       // light icons, for a dark application
    bool enforceContrast = false;  // never: the application's colours carry the contrast

    bool operator==(const SystemUiStyle&) const = default;
};

// Light bar icons when dark, dark ones otherwise; no contrast enforcement.
SystemUiStyle systemOverlayFor(bool dark);

void applySystemUiStyle(const SystemUiStyle& style);
// The last style applied (the light mode's until one is).
SystemUiStyle currentSystemUiStyle();

}  // namespace vrex
