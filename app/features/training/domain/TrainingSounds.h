#pragma once

// The short sounds of a workout: their keys, their files, and what plays them.
#include <QString>

#include <utility>
#include <vector>

namespace vrex {

namespace trainingSoundKeys {
inline constexpr auto prepare = "prepare";
inline constexpr auto phase = "phase";
inline constexpr auto countdown = "countdown";
inline constexpr auto finish = "finish";
inline constexpr auto blip = "blip";
}  // namespace trainingSoundKeys

// Key → file path under the sound root, in the order above.
const std::vector<std::pair<QString, QString>>& trainingSoundAssets();

// Plays the sound of a key. Callers never wait for it and never hear of a failure.
class TrainingSoundOutput {
public:
    virtual ~TrainingSoundOutput() = default;
    // Stops the key's player, then plays its sound from the start.
    virtual void play(const QString& key) = 0;
    // Stops every player, ignoring failures.
    virtual void stopAll() = 0;
};

// Plays nothing (no audio output, or a test that does not listen).
class SilentTrainingSoundOutput final : public TrainingSoundOutput {
public:
    void play(const QString&) override {}
    void stopAll() override {}
};

}  // namespace vrex
