/*
 * Converts marker sizes to stored names and back; the reverse lookup tries the entries of
 * kHoldMarkerSizes, so a size absent from that array could be written but not read back.
 */
#include "core/routes/HoldMarkerSize.h"

namespace vrex {

QString holdMarkerSizeName(HoldMarkerSize size)
{
    switch (size) {
    case HoldMarkerSize::small: return QStringLiteral("small");
    case HoldMarkerSize::medium: return QStringLiteral("medium");
    case HoldMarkerSize::large: return QStringLiteral("large");
    }
    return QStringLiteral("medium");
}

std::optional<HoldMarkerSize> holdMarkerSizeFromName(const QString& name)
{
    for (const HoldMarkerSize size : kHoldMarkerSizes) {
        if (holdMarkerSizeName(size) == name) return size;
    }
    return std::nullopt;
}

}  // namespace vrex
