# A Linux target's cross build, the target named by -DKVAD_EKST_TARGET
# (a line of targets.txt, which gives its processor, triplet, qemu and
# multiarch folder): Debian's cross compiler TRIPLET-g++, the target's
# files in /usr/TRIPLET, the programs and tests run under qemu-user.
#
#   cmake -S . -B build/s390x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux.cmake -DKVAD_EKST_TARGET=s390x
#
# The environment variable CROSS_SYSROOT, if set, names a folder with the
# target's libraries for the tests (tools/cross_sysroot.sh).
include(${CMAKE_CURRENT_LIST_DIR}/target_line.cmake)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${target_processor})
set(CMAKE_C_COMPILER ${target_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${target_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${target_triplet} $ENV{CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE ${target_multiarch})
set(CMAKE_CROSSCOMPILING_EMULATOR ${target_qemu} -L /usr/${target_triplet})
# pkg-config reads the target's own .pc files, from the unpacked folder, and
# never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "$ENV{CROSS_SYSROOT}/usr/lib/${target_multiarch}/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "$ENV{CROSS_SYSROOT}")
if(DEFINED ENV{CROSS_SYSROOT})
  # The target's own headers there (gmp.h) lie in its multiarch folder.
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES $ENV{CROSS_SYSROOT}/usr/include/${target_multiarch})
  set(target_test_libraries $ENV{CROSS_SYSROOT}/usr/lib/${target_multiarch})
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E LD_LIBRARY_PATH=${target_test_libraries})
else()
  set(target_test_libraries "")
endif()
# The kernel cannot start the target's programs: a test that starts one
# starts it through qemu (tests/CMakeLists.txt).
set(CROSS_QEMU_LAUNCHER ${CMAKE_CROSSCOMPILING_EMULATOR})
