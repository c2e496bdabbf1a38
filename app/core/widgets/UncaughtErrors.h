#pragma once

#include <exception>
#include <functional>

namespace vrex {

// Where an error goes that an asynchronous action of the kit let through (a guarded button's
// action that threw): the application installs its crash reporting here at start-up. Without a
// handler the error is logged.
using UncaughtErrorHandler = std::function<void(std::exception_ptr)>;
void setUncaughtErrorHandler(UncaughtErrorHandler handler);
void reportUncaughtError(std::exception_ptr error);

}  // namespace vrex
