# Cross build for i686 with Debian's cross compiler (i686-linux-gnu-g++). The
# environment variable CROSS_SYSROOT, if set, names a folder with the
# target's libraries for the tests (tools/cross_sysroot.sh).
#
# An x86-64 machine with Debian's libc6:i386 and libstdc++6:i386 runs the
# programs and tests natively, with only the test libraries of the unpacked
# folder on the library path: the system's own C library, not the cross
# compiler's copy, whose threads do not start under the system's loader.
# Anywhere else they run under qemu-i386 with the cross compiler's libraries.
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
if(DEFINED ENV{CROSS_SYSROOT})
  # The target's own headers there (gmp.h) lie in its multiarch folder.
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES $ENV{CROSS_SYSROOT}/usr/include/i386-linux-gnu)
  set(i686_test_libraries $ENV{CROSS_SYSROOT}/usr/lib/i386-linux-gnu)
else()
  set(i686_test_libraries "")
endif()
if(EXISTS /lib/ld-linux.so.2 AND EXISTS /usr/lib/i386-linux-gnu/libstdc++.so.6)
  set(CMAKE_CROSSCOMPILING_EMULATOR env LD_LIBRARY_PATH=${i686_test_libraries})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 -L /usr/i686-linux-gnu -E LD_LIBRARY_PATH=${i686_test_libraries})
  set(CROSS_QEMU_LAUNCHER ${CMAKE_CROSSCOMPILING_EMULATOR})  # as in linux-cross.cmake
endif()
