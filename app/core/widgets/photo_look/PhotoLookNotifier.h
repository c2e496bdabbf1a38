#pragma once

#include "core/photo_look/PhotoLook.h"
#include "platform/providers/Providers.h"

#include <memory>

namespace vrex {

namespace preferences {
class PreferencesStore;
}

// The session's photo look. It starts from the JSON stored under "photo_look_v2" (always in the
// route view; nothing stored, an unreadable value or no preferences store: the defaults), and every
// change is stored at once. Without a preferences store it works in memory only. A failed write is
// ignored: the look holds for the rest of the run and the next change tries again.
class PhotoLookNotifier : public providers::StateNotifier<PhotoLook> {
public:
    PhotoLook build();

    void setView(PhotoView view);
    // The next view of the cycle (the route photos' tap-through).
    void next();
    // Flips a view's place in the cycle (never the route view's).
    void toggleInCycle(PhotoView view);
    void setSaturation(int value);
    // Clamped to 0..100.
    void setSharpness(int value);
    void setShadows(int value);
    void setBrightness(int value);
    void setFocus(bool value);
    // Everything back to the defaults, the cycle and the view included.
    void resetToNormal();

private:
    void set(PhotoLook look);

    std::shared_ptr<preferences::PreferencesStore> store_;
};

inline const providers::NotifierProvider<PhotoLookNotifier> photoLookProvider("photoLookProvider");

}  // namespace vrex
