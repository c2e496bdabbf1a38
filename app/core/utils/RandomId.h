#pragma once

#include <QString>

namespace vrex {

// `length` characters drawn uniformly from "abcdefghijklmnopqrstuvwxyz0123456789" by the system's
// secure generator: the crash reporter's install ids (8), crash and analytics session ids (5), analytics batch
// suffixes (2).
QString randomId(int length);

}  // namespace vrex
