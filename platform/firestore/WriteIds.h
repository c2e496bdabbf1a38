#pragma once

#include <QString>

namespace vrex::firestore {

// A fresh id for a commit its sender may send again (128 random bits as hex): the server applies
// a commit sent again under the same id once.
QString newWriteId();

}  // namespace vrex::firestore
