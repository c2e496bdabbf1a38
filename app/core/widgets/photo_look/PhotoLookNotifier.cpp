/*
 * Holds the photo look in memory and mirrors it to the preferences. The public setters derive a
 * new look from state() and hand it to set(), which publishes it first and then starts the write
 * without waiting for it.
 */
#include "core/widgets/photo_look/PhotoLookNotifier.h"

#include "platform/preferences/PreferencesProvider.h"

#include <qcoro/qcorotask.h>

namespace vrex {

namespace {

// Both parameters are taken by value: they live in the coroutine frame, so the store and the text
// last until the write ends.
QCoro::Task<> storePhotoLookIgnoringFailure(std::shared_ptr<preferences::PreferencesStore> store, QString json)
{
    try {
        co_await store->setString(PhotoLookSetting::key, json);
    } catch (...) {
        // The look stays in memory for this run; the next change tries the disk again.
    }
}

// The adjustments stay within the record's −100..100, whoever calls: the pixel work assumes it.
int photoLookPercent(int value)
{
    return std::clamp(value, -100, 100);
}

}  // namespace

PhotoLook PhotoLookNotifier::build()
{
    try {
        store_ = ref().read(preferences::preferencesProvider);
    } catch (...) {
        store_.reset();
    }
    if (!store_) return PhotoLook{};
    try {
        return PhotoLookSetting::read(store_->getString(PhotoLookSetting::key));
    } catch (...) {
        return PhotoLook{};
    }
}

void PhotoLookNotifier::set(PhotoLook look)
{
    // An equal look neither notifies nor writes: with brightness at 100, setBrightness(130) is
    // clamped to 100 and stops here.
    if (look == state()) return;
    setState(look);
    if (store_) storePhotoLookIgnoringFailure(store_, PhotoLookSetting::write(look));
}

void PhotoLookNotifier::setView(PhotoView view) { set(state().withView(view)); }

void PhotoLookNotifier::next() { set(state().next()); }

void PhotoLookNotifier::toggleInCycle(PhotoView view) { set(state().toggledInCycle(view)); }

void PhotoLookNotifier::setSaturation(int value) { set(state().withSaturation(photoLookPercent(value))); }

void PhotoLookNotifier::setSharpness(int value) { set(state().withSharpness(value)); }

void PhotoLookNotifier::setShadows(int value) { set(state().withShadows(photoLookPercent(value))); }

void PhotoLookNotifier::setBrightness(int value) { set(state().withBrightness(photoLookPercent(value))); }

void PhotoLookNotifier::setFocus(bool value) { set(state().withFocus(value)); }

void PhotoLookNotifier::resetToNormal() { set(PhotoLook{}); }

}  // namespace vrex
