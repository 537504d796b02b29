# Cross build for riscv64 with Debian's cross compiler (riscv64-linux-
# gnu-g++); the programs and tests run under qemu-riscv64. The environment
# variable CROSS_SYSROOT, if set, names a folder with the target's libraries
# for the tests (tools/cross_sysroot.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/riscv64-linux-gnu $ENV{CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE riscv64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-riscv64 -L /usr/riscv64-linux-gnu)
if(DEFINED ENV{CROSS_SYSROOT})
  # The target's own headers there (gmp.h) lie in its multiarch folder.
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES $ENV{CROSS_SYSROOT}/usr/include/riscv64-linux-gnu)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E LD_LIBRARY_PATH=$ENV{CROSS_SYSROOT}/usr/lib/riscv64-linux-gnu)
endif()
