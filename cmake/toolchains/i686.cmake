# Cross build for i686 with Debian's cross compiler (i686-linux-gnu-g++); the
# programs and tests run under qemu-i386. The environment variable
# CROSS_SYSROOT, if set, names a folder with the target's libraries for the
# tests (tools/cross_sysroot.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu $ENV{CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 -L /usr/i686-linux-gnu)
if(DEFINED ENV{CROSS_SYSROOT})
  # The target's own headers there (gmp.h) lie in its multiarch folder.
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES $ENV{CROSS_SYSROOT}/usr/include/i386-linux-gnu)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E LD_LIBRARY_PATH=$ENV{CROSS_SYSROOT}/usr/lib/i386-linux-gnu)
endif()
