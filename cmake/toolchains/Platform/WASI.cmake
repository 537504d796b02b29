# The system WASI for CMake (cmake/toolchains/wasm32.cmake): POSIX-like, a
# program is a WebAssembly module, PROGRAM.wasm, linked statically; there
# are no shared libraries.
set(WASI 1)
set(UNIX 1)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
