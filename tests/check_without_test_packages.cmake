# The build command on a machine with the build packages alone (CMake,
# Ninja, the compiler): every package of the tests and the benchmarks is
# hidden from the configuration, which must then say in one line what is
# off and how to install it, and build the programs, which must write their
# golden bytes. Then the same for a plain configuration without a preset.
#   cmake -DSOURCE_DIR=... -DWORK=... -DGOLDEN_DIR=... -P check_without_test_packages.cmake
set(hidden
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON
  -DCLANG_FORMAT=CLANG_FORMAT-NOTFOUND
  -DVALGRIND=VALGRIND-NOTFOUND
)
# pkg-config finds no module at all (GNU MPFR among them).
set(ENV{PKG_CONFIG_LIBDIR} ${WORK}/no-pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(off_line "(^|\n)Tests and benchmarks off, not found: GoogleTest, Python 3, GNU MPFR \\(by pkg-config\\), Google Benchmark; tools/packages.sh test installs them\n")

function(configure build)
  list(JOIN ARGN " " how)
  file(REMOVE_RECURSE ${build})
  execute_process(COMMAND ${CMAKE_COMMAND} ${ARGN} -B ${build} ${hidden}
                  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake ${how} failed with the test packages hidden:\n${out}${err}")
  endif()
  if(NOT err MATCHES "${off_line}")
    message(FATAL_ERROR "cmake ${how} did not say, in one line, that the tests and benchmarks are off:\n${err}")
  endif()
  if(EXISTS ${build}/tests)
    message(FATAL_ERROR "cmake ${how} configured the tests with their packages hidden")
  endif()
endfunction()

configure(${WORK}/preset --preset release)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/preset RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the build with the test packages hidden failed:\n${out}")
endif()
foreach(program kvad ekst)
  execute_process(COMMAND ${WORK}/preset/${program}/${program} OUTPUT_FILE ${WORK}/${program}.out RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program}, built with the test packages hidden, exited with ${status}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${program}.out ${GOLDEN_DIR}/${program}.out
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${program}, built with the test packages hidden, does not write its golden bytes")
  endif()
endforeach()

# The plain configuration, the first that CMake's users try, with CMake's
# default generator.
configure(${WORK}/plain -S .)
