#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

namespace vrex {

// Start-up calls this once, before anything else runs: Qt's critical and fatal messages go to the
// crash reporter as toolkit errors (CrashReporter::recordToolkitError), then to `afterRecording`
// (the navigation recovery), and then on to the message handler that was installed before (Qt's own
// prints them). Calling it again changes nothing until removeCrashHooks().
void installCrashHooks(std::function<void(std::exception_ptr)> afterRecording = {});
// Puts the former message handler back (the app is stopping).
void removeCrashHooks();

// Records an error that escaped every handler ("uncaught_error", not fatal) with the current stack.
// For the last catch of an event loop, a detached job or a callback that must not throw.
void reportUncaught(std::exception_ptr error);

// Lets a started task run on by itself; a failure that escapes it is reported as uncaught instead
// of vanishing with the task.
void runReported(QCoro::Task<> task);

}  // namespace vrex
