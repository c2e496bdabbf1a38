# VREX_SANITIZE: everything (product, tests, the stand-in app library, the modules loaded on demand)
# compiled and linked with AddressSanitizer and UndefinedBehaviorSanitizer, for `scripts/test
# --sanitize`. Every object of a process must be instrumented alike: the program links the runtime,
# and the libraries it loads (libApp.so, the hold-detection module) link it too, so a bundle's
# --no-undefined link finds the runtime's symbols. A UB report stops the process as an address
# report does, so a test fails on either. The product is built at -O1 with line tables (a Debug build keeps its own): stacks
# stay readable and symbolised, and the build costs about what a plain one does; the tests' own
# code keeps its -O0 -g1 (VREX_TEST_COMPILE_OPTIONS come after these).
option(VREX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VREX_SANITIZE)
  set(_vrex_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_compile_options(${_vrex_sanitizers} -fno-omit-frame-pointer "$<$<NOT:$<CONFIG:Debug>>:-O1;-g1>")
  add_link_options(${_vrex_sanitizers})
  message(STATUS "Building with AddressSanitizer and UndefinedBehaviorSanitizer")
endif()
