# Every third-party package is found once, here.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Concurrent Test HttpServer Svg DBus WebSockets)
# Camera preview and frames for the QR scanner.
find_package(Qt6 6.4 REQUIRED COMPONENTS Multimedia MultimediaWidgets)
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
find_package(PkgConfig REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_package(SQLite3 REQUIRED)

# OpenCV ships no CMake package in the per-module Debian -dev packages: import the modules we use by hand.
find_path(VREX_OPENCV_INCLUDE opencv2/dnn.hpp PATH_SUFFIXES opencv4 REQUIRED)
add_library(vrex_opencv INTERFACE)
foreach(module core dnn imgproc imgcodecs)
  find_library(VREX_OPENCV_${module} opencv_${module} REQUIRED)
  target_link_libraries(vrex_opencv INTERFACE ${VREX_OPENCV_${module}})
endforeach()
# The OpenCV headers warn under C++20: include them as system headers.
target_include_directories(vrex_opencv SYSTEM INTERFACE ${VREX_OPENCV_INCLUDE})

# Debian's own Python carries python3-onnx; a Python earlier on PATH may not.
find_program(VREX_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT VREX_SYSTEM_PYTHON)
  set(VREX_SYSTEM_PYTHON ${Python3_EXECUTABLE})
endif()

# QR codes: libqrencode makes them (pkg-config only), zxing-cpp 1.4 reads them (its CMake package,
# else pkg-config). Both reach our targets through one interface target each.
pkg_check_modules(VREX_QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
add_library(vrex_qrencode INTERFACE)
target_link_libraries(vrex_qrencode INTERFACE PkgConfig::VREX_QRENCODE)
find_package(ZXing 1.4 QUIET)
add_library(vrex_zxing INTERFACE)
if(TARGET ZXing::ZXing)
  target_link_libraries(vrex_zxing INTERFACE ZXing::ZXing)
else()
  pkg_check_modules(VREX_ZXING REQUIRED IMPORTED_TARGET zxing>=1.4)
  target_link_libraries(vrex_zxing INTERFACE PkgConfig::VREX_ZXING)
endif()

# The ranking's workbooks: libxlsxwriter (pkg-config only; its .pc reports the library's ABI number).
pkg_check_modules(VREX_XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
add_library(vrex_xlsxwriter INTERFACE)
target_link_libraries(vrex_xlsxwriter INTERFACE PkgConfig::VREX_XLSXWRITER)

# The shared backend's database: PostgreSQL through libpq (pkg-config only).
pkg_check_modules(VREX_LIBPQ REQUIRED IMPORTED_TARGET libpq)
add_library(vrex_libpq INTERFACE)
target_link_libraries(vrex_libpq INTERFACE PkgConfig::VREX_LIBPQ)

# Password hashes (argon2id) of the server's local accounts: libsodium (pkg-config).
pkg_check_modules(VREX_SODIUM REQUIRED IMPORTED_TARGET libsodium)
add_library(vrex_sodium INTERFACE)
target_link_libraries(vrex_sodium INTERFACE PkgConfig::VREX_SODIUM)

# OpenSSL's libcrypto, for the test main only (it keeps OpenSSL's state to the process's end; the
# product reaches OpenSSL through Qt's TLS plugin, which loads it itself).
if(VREX_BUILD_TESTS)
  pkg_check_modules(VREX_LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
  add_library(vrex_libcrypto INTERFACE)
  target_link_libraries(vrex_libcrypto INTERFACE PkgConfig::VREX_LIBCRYPTO)
endif()
