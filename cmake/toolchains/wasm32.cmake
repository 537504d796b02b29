# Cross build for wasm32-wasi (WebAssembly, 32-bit, the WASI system calls)
# with Clang and Debian's WASI C library and C++ runtime (the target's
# headers in /usr/include/wasm32-wasi, its libraries in
# /usr/lib/wasm32-wasi); the programs and tests run under Node's WASI
# (tools/wasm_run.mjs). A file of its own: another system, another
# compiler, another runner. The line wasm32 of targets.txt gives the
# processor and the triplet.
#
# The system is WASI; cmake/toolchains/Platform/WASI.cmake tells CMake what
# that means (the .wasm suffix, static libraries only).
set(default_target wasm32)
include(${CMAKE_CURRENT_LIST_DIR}/target_line.cmake)
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR ${target_processor})
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${target_triplet})
set(CMAKE_CXX_COMPILER_TARGET ${target_triplet})
# WASI has no signals; the C library emulates signal(2), which the output
# layer calls, in a library of its own. No exceptions: the C++ runtime is
# built without them, and the programs use none. No threads either: the
# C++ runtime has none.
set(CMAKE_C_FLAGS_INIT "-D_WASI_EMULATED_SIGNAL")
set(CMAKE_CXX_FLAGS_INIT "-D_WASI_EMULATED_SIGNAL -fno-exceptions")
set(CMAKE_C_STANDARD_LIBRARIES_INIT -lwasi-emulated-signal)
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT -lwasi-emulated-signal)

# Nothing of this machine is found for the target: its packages, libraries
# and headers are looked for only under the target's own folder, where
# there are none but the C library's, and pkg-config finds no module.
set(CMAKE_FIND_ROOT_PATH /usr/lib/${target_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${target_triplet}/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# CTest and the tests' discovery run the programs of the build with Node's
# WASI, through the project's runner; its warning that WASI is experimental
# is left out, so that standard error holds only what the program writes.
find_program(NODE_PROGRAM node NO_CMAKE_FIND_ROOT_PATH)
get_filename_component(wasm_runner ${CMAKE_CURRENT_LIST_DIR}/../../tools/wasm_run.mjs ABSOLUTE)
if(NODE_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE_PROGRAM} --no-warnings ${wasm_runner})
endif()
