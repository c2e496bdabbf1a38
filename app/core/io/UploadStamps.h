#pragma once

#include <QString>

#include <cstdint>

namespace vrex {

// The one maker of the millisecond stamps that uploaded objects are named by ("<ms>.jpg",
// "<ms>_<i>.jpg", "avatar_<ms>.jpg", ...). Stored documents name their files in these forms, so a
// stamp is still a millisecond of the app's clock; but two saves in one millisecond would get one
// name, and the second upload would replace the first (or be refused where the rules keep what a
// document names). So each stamp is the clock's current millisecond, or the one after the last
// stamp this process handed out when the clock has not passed it.
class UploadStamps {
public:
    // A stamp no earlier call in this process answered (for the clock now installed).
    static std::int64_t next();
    // The same, as the decimal text names are made of.
    static QString nextText() { return QString::number(next()); }
};

}  // namespace vrex
