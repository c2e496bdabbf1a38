#pragma once

#include "platform/engine/AppEntry.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace vrex {

// Where the wait for the first frame went, in milliseconds: the parts add up to the total. With the
// host's launch times it counts from the process's start (the window, then loading the app
// library); without them, from the app's entry point.
struct StartupTimeline {
    bool fromProcessStart = false;
    std::int64_t windowMs = 0;      // process start to the window made
    std::int64_t appLibraryMs = 0;  // loading the app library
    std::int64_t backendMs = 0;     // the app's entry point to the backend open
    std::int64_t firstPageMs = 0;   // the backend open to the end of the first frame

    // From the host's launch times and the app's own stopwatch at the backend open and at the
    // first frame (milliseconds since its start, just after the entry point).
    static StartupTimeline of(const engine::LaunchTimes& launch, std::int64_t backendOpenMs, std::int64_t firstFrameMs);

    std::int64_t totalMs() const { return windowMs + appLibraryMs + backendMs + firstPageMs; }
    // One line for the start-up log, e.g. "first frame after 180 ms since the process started:
    // window 52 ms, app library 11 ms, backend open 40 ms, first page 77 ms".
    QString report() const;

    // The start-up log's line for the home's lists filled, counted as the first frame is (from the
    // process's start with the host's launch times, else from the entry point), with the first
    // frame's total beside it once known: e.g. "home filled after 240 ms since the process
    // started (first frame after 180 ms)".
    static QString homeFilledReport(const engine::LaunchTimes& launch, std::int64_t elapsedMs,
                                    std::optional<std::int64_t> firstFrameMs);
};

}  // namespace vrex
