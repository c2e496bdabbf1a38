#pragma once

#include <functional>

namespace vrex::channels {
class BinaryMessenger;
}

namespace vrex {

// The application's end of the host channel "com.vrex.sk/training" (standard method codec): the app
// tells the host whether a workout is active on the training tab, and the host tells the app when
// it shows the timer as a picture in picture. Attached once at start-up, detached when the app
// stops. UI thread only.
class TrainingNative {
public:
    // Attaches the handler of "onPipChanged" to the app side. The first call wins; later calls do
    // nothing until detach().
    static void init(channels::BinaryMessenger& messenger);
    // Removes the handler; later calls go nowhere.
    static void detach();
    static bool isInitialised();

    // Sends "setTrainingActive"; the reply and any failure (a host without the channel) are ignored.
    static void setTrainingActive(bool active);
    // Who receives the host's picture-in-picture changes (null read as false); replaces any earlier
    // receiver. An empty one drops them. Other methods are answered with null.
    static void setPipReceiver(std::function<void(bool active)> receiver);
};

}  // namespace vrex
