#pragma once

#include <QIcon>

namespace vrex {

// The one-colour icons of the hold tool strip and the landscape editor (tinted where they are
// painted, paintIcon / IconView): a free-hand loop with its tail (lasso), a magnifier with a plus
// (move and zoom) and a phone turning between two curved arrows (rotate the screen).
QIcon holdLassoIcon();
QIcon holdLoupeIcon();
QIcon holdRotateScreenIcon();

}  // namespace vrex
