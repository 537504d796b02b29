# Reads the line of the target KVAD_EKST_TARGET (or, where that is not set,
# of the target named by the argument `default_target` of the including
# file) from targets.txt, here, into target_processor, target_triplet,
# target_qemu and target_multiarch. The name is kept for the configuration
# checks that CMake makes in projects of their own (try_compile), which read
# the toolchain file again: CMAKE_TRY_COMPILE_PLATFORM_VARIABLES passes it
# on.
if(NOT KVAD_EKST_TARGET)
  if(NOT default_target)
    message(FATAL_ERROR "No target: -DKVAD_EKST_TARGET=NAME names a line of ${CMAKE_CURRENT_LIST_DIR}/targets.txt")
  endif()
  set(KVAD_EKST_TARGET ${default_target})
endif()
set(KVAD_EKST_TARGET ${KVAD_EKST_TARGET} CACHE STRING "The target, a line of cmake/toolchains/targets.txt")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KVAD_EKST_TARGET)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/targets.txt target_lines REGEX "^${KVAD_EKST_TARGET}[ \t]")
if(NOT target_lines)
  message(FATAL_ERROR "${KVAD_EKST_TARGET}: no such target in ${CMAKE_CURRENT_LIST_DIR}/targets.txt")
endif()
string(REGEX REPLACE "[ \t]+" ";" target_fields "${target_lines}")
list(GET target_fields 2 target_processor)
list(GET target_fields 3 target_triplet)
list(GET target_fields 4 target_qemu)
list(GET target_fields 5 target_multiarch)
