# How the project adds a test: one function, and the labels that say where
# each test runs.
#
# A test's kind gives its labels. The test presets (CMakePresets.json) leave
# tests out by these labels alone:
#   thorough  every test outside the quick suite (test preset `quick`, which
#             the Clang and soft builds, the Debian package and the other
#             targets run);
#   long      minutes to hours on many cores: left out of CI, run by hand
#             (ctest -L exhaustive, ctest -L differential);
#   once      run once, in the native release build: the proofs and the
#             build without the test packages;
#   page      the web page's tests (a wasm32 build), in the quick suite:
#             to run them alone (ctest -L page).
# A kind's own name is a label too, to run the kind alone (ctest -L slow).
set(test_kind_slow slow thorough)
set(test_kind_exhaustive exhaustive thorough long)
set(test_kind_differential differential thorough long)
set(test_kind_proof proof thorough once)
set(test_kind_setup setup thorough once)
set(test_kind_fuzz fuzz thorough)
set(test_kind_page page)

# The labels of a kind, into `out`; no kind, no label: the quick suite.
function(test_labels out kind)
  if(kind STREQUAL "")
    set(${out} "" PARENT_SCOPE)
  elseif(DEFINED test_kind_${kind})
    set(${out} ${test_kind_${kind}} PARENT_SCOPE)
  else()
    message(FATAL_ERROR "No such kind of test: ${kind}")
  endif()
endfunction()

# project_test(NAME <name> [KIND <kind>] [NATIVE] [TIMEOUT <seconds>]
#              [ENVIRONMENT <variable=value>...]
#              COMMAND <command> <argument>...
#            | PYTHON <script> <argument>...
#            | SCRIPT <file.cmake> <VARIABLE=value>...)
#
# COMMAND: a program (a target of the build runs under a cross build's
# emulator). PYTHON: a script of this machine's Python 3, by its path, so
# that no emulator runs it. SCRIPT: a CMake script, run by this machine's
# cmake with -DVARIABLE=value for each argument. NATIVE: only in a native
# build (the test checks this machine's tools, not the target).
function(project_test)
  cmake_parse_arguments(PARSE_ARGV 0 test "NATIVE" "NAME;KIND;TIMEOUT" "ENVIRONMENT;COMMAND;PYTHON;SCRIPT")
  if(test_NATIVE AND CMAKE_CROSSCOMPILING)
    return()
  endif()
  if(test_COMMAND)
    set(command ${test_COMMAND})
  elseif(test_PYTHON)
    set(command ${Python3_EXECUTABLE} ${test_PYTHON})
  elseif(test_SCRIPT)
    list(POP_FRONT test_SCRIPT script)
    set(command ${CMAKE_COMMAND})
    foreach(definition ${test_SCRIPT})
      list(APPEND command -D${definition})
    endforeach()
    list(APPEND command -P ${script})
  else()
    message(FATAL_ERROR "project_test(${test_NAME}): no COMMAND, PYTHON or SCRIPT")
  endif()
  add_test(NAME ${test_NAME} COMMAND ${command})
  test_labels(labels "${test_KIND}")
  if(labels)
    set_property(TEST ${test_NAME} PROPERTY LABELS ${labels})
  endif()
  if(test_ENVIRONMENT)
    set_property(TEST ${test_NAME} PROPERTY ENVIRONMENT ${test_ENVIRONMENT})
  endif()
  if(test_TIMEOUT)
    set_property(TEST ${test_NAME} PROPERTY TIMEOUT ${test_TIMEOUT})
  endif()
endfunction()
