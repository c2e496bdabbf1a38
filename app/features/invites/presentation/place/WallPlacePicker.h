#pragma once

// The meetup editor's way to take its place from the walls and outdoor areas the user can see,
// and the place text a chosen one gives.
#include "core/walls/WallEntity.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class QWidget;

namespace vrex {

// The most a place text holds, in UTF-16 code units.
inline constexpr int wallPlaceTextMaxLength = 120;

// Opens the picker sheet over the context's window; the wall or area of the tapped row, or none
// when the sheet closed without a choice.
QCoro::Task<std::optional<WallEntity>> showWallPlacePicker(QWidget* context);

// The trimmed name, and " · " with the trimmed location when the name does not already hold it;
// cut to wallPlaceTextMaxLength.
QString wallPlaceText(const WallEntity& wall);

}  // namespace vrex
