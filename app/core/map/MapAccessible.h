#pragma once

// What assistive technology sees of a map: the map itself, and one button per pin that takes taps
// (named by the pin's label, placed on the pin). Pins are painted, not widgets, so these buttons are
// made only when an accessibility client asks for them.
namespace vrex {

class VrexMap;

// Makes the map's accessible description the one above (once per process).
void installVrexMapAccessibility();

// Tells assistive technology that the keyboard focus is now on the pin at `index` of the map (a
// no-op without an active accessibility client or when the pin takes no taps).
void announceMapPinFocus(VrexMap* map, int index);

}  // namespace vrex
