#pragma once

#include "platform/async/ChangeNotifier.h"

namespace vrex {

// The menu's Find command, carried to the screens that have a search field: they listen to find
// and move the focus to their field on every change. The value only counts requests.
class MacActions {
public:
    static ValueNotifier<int>& find();
    // Adds one to find (so every request notifies) and returns the value before.
    static int requestFind();
};

}  // namespace vrex
