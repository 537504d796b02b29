# What a target's toolchain file includes where Debian's archive has no
# packages of the test libraries for it (Windows, wasm32, and the ports:
# hppa, m68k, ppc64, sparc64, alpha, powerpc, sh4): GoogleTest is built
# from the sources that Debian's googletest package installs, and the tests
# that need GNU MPFR are left out (tests/CMakeLists.txt).
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  set(KVAD_EKST_GTEST_FROM_SOURCE /usr/src/googletest CACHE PATH "Build GoogleTest from the sources in this folder")
endif()
set(KVAD_EKST_TESTS_NEED_MPFR OFF CACHE BOOL "Leave no test out for want of GNU MPFR, the power's exact reference")
