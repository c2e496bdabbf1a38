#pragma once

#include "core/widgets/Icons.h"

#include <QStringView>

namespace vrex {

// The icon of a category by its id; an open book for any other id.
Glyph glossaryCategoryGlyph(QStringView categoryId);

}  // namespace vrex
