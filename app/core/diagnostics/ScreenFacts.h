#pragma once

#include "core/diagnostics/TextMap.h"

#include <QDateTime>
#include <QString>

namespace vrex {

// The report's "screen" facts. With a window shown: "physicalPx" ("<w>x<h>" in device pixels),
// "pixelRatio" (2 decimals) and "padding" ("<top>/<bottom>"; desktop windows have no system
// insets); always "textScale" (the screen's logical DPI against the standard 96, 2 decimals) and
// "dark" (whether the application palette is dark).
TextMap screenFacts();

// The system locale as a language tag: "sk-SK".
QString systemLocaleTag();

// The local time zone at the moment: its abbreviation, a blank and its offset ("CET 1:00:00.000000").
QString timezoneText(const QDateTime& moment);

}  // namespace vrex
