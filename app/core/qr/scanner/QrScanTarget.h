#pragma once

// What a scanned QR text asks of the scanner: nothing (empty or not a URI reference), to open a
// page of the app (a link to one of the app's own hosts), or to show the text (anything else).
#include <QString>

namespace vrex {

struct QrScanAction {
    enum class Kind { ignore, openPage, showText };
    Kind kind = Kind::ignore;
    // openPage: the link's path alone ("/" when it has none), without its query and fragment.
    // showText: the scanned text as it is.
    QString text;
};

QrScanAction qrScanActionFor(const QString& scannedText);

// Whether a router location lies in the walls branch ("/walls" and every path below it).
bool isInWallsBranch(const QString& location);

}  // namespace vrex
