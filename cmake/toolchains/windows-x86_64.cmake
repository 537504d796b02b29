# Cross build for Windows x86-64 with Debian's cross compiler (MinGW-w64),
# the targets windows and windows-soft of targets.txt (-DKVAD_EKST_TARGET;
# windows unless said otherwise), whose line gives the processor and the
# triplet: a file of its own, for another system, another compiler's name
# and another runner (the programs and tests run under wine).
#
# The compiler of the posix thread model, so that the tests have std::thread
# and std::mutex; the programs use no thread. Linked statically, so that a
# program needs no DLL but the system's (KERNEL32, msvcrt).
set(default_target windows)
include(${CMAKE_CURRENT_LIST_DIR}/target_line.cmake)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${target_processor})
set(CMAKE_C_COMPILER ${target_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${target_triplet}-g++-posix)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_FIND_ROOT_PATH /usr/${target_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config looks among the target's libraries only (where there is no GNU
# MPFR), never at the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/${target_triplet}/lib/pkgconfig")

# CTest and the tests' discovery run the programs of the build under wine
# (Debian's wine64 package installs it as /usr/lib/wine/wine64).
find_program(WINE_LOADER NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(WINE_LOADER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_LOADER})
endif()
