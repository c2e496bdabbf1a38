#pragma once

#include "core/diagnostics/TextMap.h"
#include "platform/firestore/Value.h"

namespace vrex {

// The device-information map made fit for a report: entries in order, at most 40; identifying keys
// (serial numbers, device and vendor ids, user, computer and host names, …) left out; numbers and
// booleans as text, lists as their first 8 elements joined by ",", other kinds dropped; empty texts
// dropped and long ones cut to 160 characters.
TextMap flattenDeviceData(const firestore::ValueMap& info);

inline constexpr int kMaxDeviceFacts = 40;
inline constexpr int kMaxDeviceListElements = 8;
inline constexpr int kMaxDeviceFactLength = 160;

}  // namespace vrex
