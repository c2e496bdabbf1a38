#pragma once

#include "platform/firestore/Value.h"

#include <QList>

#include <optional>

namespace vrex {

// The readers and writers the template format shares between its values.

// A finite number, or a text that reads as a decimal number ("," taken as "."); none otherwise.
std::optional<double> templateNumber(const firestore::Value& value);
// The numbers of a list in order, other entries skipped; not a list gives an empty list.
QList<double> templateNumberList(const firestore::Value& value);

// v rounded half away from zero at `decimals`, as a stored double.
firestore::Value templateRounded(double v, int decimals);
firestore::ValueList templateRoundedList(const QList<double>& values, int decimals);

}  // namespace vrex
