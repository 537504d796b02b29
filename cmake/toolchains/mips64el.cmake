# Cross build for mips64el with Debian's cross compiler (mips64el-linux-
# gnuabi64-g++); the programs and tests run under qemu-mips64el. The
# environment variable CROSS_SYSROOT, if set, names a folder with the target's
# libraries for the tests (tools/cross_sysroot.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(CMAKE_C_COMPILER mips64el-linux-gnuabi64-gcc)
set(CMAKE_CXX_COMPILER mips64el-linux-gnuabi64-g++)
set(CMAKE_FIND_ROOT_PATH /usr/mips64el-linux-gnuabi64 $ENV{CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE mips64el-linux-gnuabi64)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mips64el -L /usr/mips64el-linux-gnuabi64)
if(DEFINED ENV{CROSS_SYSROOT})
  # The target's own headers there (gmp.h) lie in its multiarch folder.
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES $ENV{CROSS_SYSROOT}/usr/include/mips64el-linux-gnuabi64)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E LD_LIBRARY_PATH=$ENV{CROSS_SYSROOT}/usr/lib/mips64el-linux-gnuabi64)
endif()
