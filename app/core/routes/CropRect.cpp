/*
 * Copies a crop with some edges replaced and writes it as a map; edges are neither clamped nor
 * ordered, so an inverted crop passes through unchanged.
 */
#include "core/routes/CropRect.h"

namespace vrex {

CropRect CropRect::copyWith(const Changes& changes) const
{
    return CropRect{changes.l.value_or(l), changes.t.value_or(t), changes.r.value_or(r), changes.b.value_or(b)};
}

firestore::ValueMap CropRect::toJson() const
{
    return firestore::ValueMap{{QStringLiteral("l"), l}, {QStringLiteral("t"), t}, {QStringLiteral("r"), r},
                               {QStringLiteral("b"), b}};
}

}  // namespace vrex
