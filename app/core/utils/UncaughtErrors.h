#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

namespace vrex {

// Where an error goes that an asynchronous action let through (a guarded button's action that
// threw, a host call nobody awaited): the application installs its crash reporting here at
// start-up. Without a handler the error is logged. OwnerGone (WhileAlive.h) is no failure and is dropped.
using UncaughtErrorHandler = std::function<void(std::exception_ptr)>;
void setUncaughtErrorHandler(UncaughtErrorHandler handler);
void reportUncaughtError(std::exception_ptr error);

// Lets a started task run on by itself; a failure that escapes it goes to reportUncaughtError.
void runUnawaited(QCoro::Task<> task);

}  // namespace vrex
