# Cross build for armhf with Debian's cross compiler (arm-linux-
# gnueabihf-g++); the programs and tests run under qemu-arm. The environment
# variable CROSS_SYSROOT, if set, names a folder with the target's libraries
# for the tests (tools/cross_sysroot.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf $ENV{CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf)
if(DEFINED ENV{CROSS_SYSROOT})
  # The target's own headers there (gmp.h) lie in its multiarch folder.
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES $ENV{CROSS_SYSROOT}/usr/include/arm-linux-gnueabihf)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E LD_LIBRARY_PATH=$ENV{CROSS_SYSROOT}/usr/lib/arm-linux-gnueabihf)
endif()
