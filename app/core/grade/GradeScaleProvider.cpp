/*
 * Holds the session's display scale and copies each real change to the preferences store. The
 * value in memory leads: set() updates the state first and then starts a write without waiting for
 * it.
 */
#include "core/grade/GradeScaleProvider.h"

#include "platform/preferences/PreferencesProvider.h"

#include <qcoro/qcorotask.h>

namespace vrex {

namespace {

// The parameters are values because the coroutine outlives the call that starts it.
QCoro::Task<> storeIgnoringFailure(std::shared_ptr<preferences::PreferencesStore> store, QString key, QString value)
{
    try {
        co_await store->setString(key, value);
    } catch (...) {
        // The scale stays in memory for this run; the next change tries the disk again.
    }
}

}  // namespace

GradeScale GradeScaleNotifier::build()
{
    try {
        const auto store = ref().read(preferences::preferencesProvider);
        return GradeScaleSetting::read(store->getString(GradeScaleSetting::key));
    } catch (...) {
        return GradeScale::font;
    }
}

void GradeScaleNotifier::set(GradeScale scale)
{
    if (scale == state()) return;
    // Comes before the store is looked up, so the new scale applies even when there is none.
    setState(scale);
    std::shared_ptr<preferences::PreferencesStore> store;
    try {
        store = ref().read(preferences::preferencesProvider);
    } catch (...) {
        return;
    }
    storeIgnoringFailure(store, GradeScaleSetting::key, GradeScaleSetting::write(scale));
}

}  // namespace vrex
