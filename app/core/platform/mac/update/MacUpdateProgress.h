#pragma once

#include <functional>
#include <optional>

namespace vrex {

// The stages of one installation, in the order they happen.
enum class MacUpdatePhase { downloading, verifying, installing };

// Where an installation is. Only downloading carries a fraction (0..1); it is none when the
// expected size is 0.
struct MacUpdateProgress {
    MacUpdatePhase phase = MacUpdatePhase::downloading;
    std::optional<double> fraction;

    friend bool operator==(const MacUpdateProgress&, const MacUpdateProgress&) = default;
};

using MacUpdateProgressCallback = std::function<void(const MacUpdateProgress&)>;

}  // namespace vrex
