/*
 * Counts Find requests in one process-wide notifier, whose value changes with each request to
 * reach listeners.
 */
#include "core/platform/mac/MacActions.h"

namespace vrex {

ValueNotifier<int>& MacActions::find()
{
    static ValueNotifier<int> requests(0);
    return requests;
}

int MacActions::requestFind()
{
    const int previous = find().value();
    find().setValue(previous + 1);
    return previous;
}

}  // namespace vrex
