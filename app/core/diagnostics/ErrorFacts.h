#pragma once

#include "core/utils/ErrorText.h"

#include <QString>

#include <exception>

namespace vrex {

// The calling thread's stack, one frame a line: "#1      vrex::Foo::bar() (libApp.so+4660)". Frames
// are named by module and offset, never by absolute address, so one fault gives one text in every
// run of one build. `skipFrames` leaves out the innermost callers (this function is never shown).
QString currentStackTrace(int skipFrames = 0);

// The version text of the runtime the application runs on: the Qt library, the compiler and the
// system ("Qt 6.4.2 (built with 6.4.2), GCC 12.2.0, C++202002 on linux_x86_64").
QString runtimeVersionText();

}  // namespace vrex
