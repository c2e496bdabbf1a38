#pragma once

#include <QList>
#include <QString>

#include <chrono>

namespace vrex {

// The fault-injection settings as texts, before they are read.
struct ChaosSettings {
    QString packetLoss;         // CHAOS_PACKET_LOSS
    QString latencyMs;          // CHAOS_LATENCY_MS
    QString statusCodes;        // CHAOS_STATUS_CODES
    QString maxBackoffSeconds;  // CHAOS_MAX_BACKOFF_SECONDS
    QString probeFailureRate;   // CHAOS_PROBE_FAILURE_RATE

    // The values this build was made with (CMake cache values of those names; empty by default).
    static ChaosSettings ofBuild();
};

// How the fault injector behaves. It is on only when at least one setting is given; a setting that
// is empty or does not read takes its default.
struct ChaosMonkeyConfig {
    bool enabled = false;
    double packetLoss = 0.8;  // share of guarded calls that fail, 0..1
    std::chrono::milliseconds latency{5000};  // the most a guarded call is held back
    QList<int> statusCodes{500, 502};  // the HTTP statuses injected failures stand for
    std::chrono::seconds maxBackoff{60};  // the longest extra wait after failures in a row
    double probeFailureRate = 0.8;  // share of connection probes that fail, 0..1

    static ChaosMonkeyConfig fromSettings(const ChaosSettings& settings);
    // The build's configuration: off unless the build set something.
    static ChaosMonkeyConfig fromEnvironment();
};

}  // namespace vrex
