# What every Linux cross build here shares: Debian's cross compiler
# ${cross_triplet}-g++, the target's files in /usr/${cross_triplet}, and the
# programs and tests run under ${cross_qemu}. A target's toolchain file sets
# CMAKE_SYSTEM_PROCESSOR, cross_triplet and cross_qemu (and cross_multiarch
# where Debian's multiarch folder is not named by the triplet), then
# includes this.
#
# The environment variable CROSS_SYSROOT, if set, names a folder with the
# target's libraries for the tests (tools/cross_sysroot.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triplet} $ENV{CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(NOT DEFINED cross_multiarch)
  set(cross_multiarch ${cross_triplet})
endif()
set(CMAKE_LIBRARY_ARCHITECTURE ${cross_multiarch})
set(CMAKE_CROSSCOMPILING_EMULATOR ${cross_qemu} -L /usr/${cross_triplet})
# pkg-config reads the target's own .pc files, from the unpacked folder, and
# never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "$ENV{CROSS_SYSROOT}/usr/lib/${cross_multiarch}/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "$ENV{CROSS_SYSROOT}")
if(DEFINED ENV{CROSS_SYSROOT})
  # The target's own headers there (gmp.h) lie in its multiarch folder.
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES $ENV{CROSS_SYSROOT}/usr/include/${cross_multiarch})
  set(cross_test_libraries $ENV{CROSS_SYSROOT}/usr/lib/${cross_multiarch})
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E LD_LIBRARY_PATH=${cross_test_libraries})
else()
  set(cross_test_libraries "")
endif()
# The kernel cannot start the target's programs: a test that starts one
# starts it through qemu (tests/CMakeLists.txt).
set(CROSS_QEMU_LAUNCHER ${CMAKE_CROSSCOMPILING_EMULATOR})
