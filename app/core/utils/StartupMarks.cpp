/*
 * Keeps one callback and one flag for the whole process. The first mark after a registration runs
 * the callback; later marks do nothing until someone registers again.
 */
#include "core/utils/StartupMarks.h"

#include <utility>

namespace vrex {

namespace {

struct HomeFilledMark {
    std::function<void()> callback;
    bool marked = false;
};

HomeFilledMark& homeFilledMark()
{
    static HomeFilledMark mark;
    return mark;
}

}  // namespace

void whenHomeFilled(std::function<void()> callback)
{
    HomeFilledMark& mark = homeFilledMark();
    mark.callback = std::move(callback);
    // Registering re-arms the mark, so one made earlier is not replayed to the new callback.
    mark.marked = false;
}

void markHomeFilled()
{
    HomeFilledMark& mark = homeFilledMark();
    if (mark.marked) return;
    mark.marked = true;
    // Taken out first: what it runs may ask again.
    std::function<void()> callback = std::exchange(mark.callback, {});
    if (callback) callback();
}

}  // namespace vrex
