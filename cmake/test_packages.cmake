# What the tests and the benchmarks need beyond the compiler, CMake and
# Ninja: packages that `tools/packages.sh test` installs. The programs need
# none of them. Where one is missing, the tests (or the benchmarks) are left
# out, and one line says what is missing and how to install it; where the
# tests are asked for (KVAD_EKST_REQUIRE_TESTS, as the test workflows, CI
# and tools/cross_check.sh --tests do), the configuration stops instead.
#
# Leaves MPFR_FOUND true where GNU MPFR is found, and turns BUILD_TESTING
# and KVAD_EKST_BUILD_BENCHMARKS off where their packages are missing.

set(missing_for_tests "")
set(missing_for_benchmarks "")

if(BUILD_TESTING)
  # GoogleTest: the installed package, or its sources for a target that has
  # no package of it (tests/CMakeLists.txt builds them).
  if(KVAD_EKST_GTEST_FROM_SOURCE)
    if(NOT EXISTS ${KVAD_EKST_GTEST_FROM_SOURCE}/CMakeLists.txt)
      list(APPEND missing_for_tests "GoogleTest's sources in ${KVAD_EKST_GTEST_FROM_SOURCE}")
    endif()
  else()
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
      list(APPEND missing_for_tests "GoogleTest")
    endif()
  endif()
  # Python runs the layer check and the power's tables and proofs.
  find_package(Python3 QUIET COMPONENTS Interpreter)
  if(NOT Python3_Interpreter_FOUND)
    list(APPEND missing_for_tests "Python 3")
  endif()
  # GNU MPFR, the exact reference of the power's tests, by pkg-config (a
  # cross build's toolchain file points it at the target's libraries). For a
  # target whose Debian archive has no package of it, tools/cross_check.sh
  # turns KVAD_EKST_TESTS_NEED_MPFR off, and the tests that need it are left
  # out.
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(MPFR QUIET IMPORTED_TARGET mpfr)
  endif()
  if(NOT MPFR_FOUND AND KVAD_EKST_TESTS_NEED_MPFR)
    list(APPEND missing_for_tests "GNU MPFR (by pkg-config)")
  endif()
  # The tools of single tests: without them, a build whose tests are not
  # asked for leaves those tests out (source_format, debian_copies) or skips
  # them with a reason (valgrind's memory check); with
  # KVAD_EKST_REQUIRE_TESTS they must be there. valgrind and dpkg-buildflags
  # (which the Debian package's copies are checked against) serve only
  # native builds.
  macro(test_tool variable program)
    find_program(${variable} ${program})
    if(NOT ${variable} AND KVAD_EKST_REQUIRE_TESTS)
      list(APPEND missing_for_tests ${program})
    endif()
  endmacro()
  test_tool(CLANG_FORMAT clang-format)
  if(NOT CMAKE_CROSSCOMPILING)
    test_tool(VALGRIND valgrind)
    test_tool(DPKG_BUILDFLAGS dpkg-buildflags)
  endif()
endif()

if(KVAD_EKST_BUILD_BENCHMARKS)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    list(APPEND missing_for_benchmarks "Google Benchmark")
  endif()
endif()

set(missing ${missing_for_tests} ${missing_for_benchmarks})
if(missing)
  list(JOIN missing ", " missing)
  if(KVAD_EKST_REQUIRE_TESTS)
    message(FATAL_ERROR "The tests are asked for (KVAD_EKST_REQUIRE_TESTS), but not found: ${missing}; "
                        "tools/packages.sh test installs them")
  endif()
  if(missing_for_tests AND missing_for_benchmarks)
    set(off "Tests and benchmarks")
  elseif(missing_for_tests)
    set(off "Tests")
  else()
    set(off "Benchmarks")
  endif()
  message(NOTICE "${off} off, not found: ${missing}; tools/packages.sh test installs them")
  if(missing_for_tests)
    set(BUILD_TESTING OFF)
  endif()
  if(missing_for_benchmarks)
    set(KVAD_EKST_BUILD_BENCHMARKS OFF)
  endif()
endif()
unset(missing)
unset(missing_for_tests)
unset(missing_for_benchmarks)
