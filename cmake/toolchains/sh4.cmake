# Cross build for sh4 (little-endian 32-bit SuperH) with Debian's cross compiler (sh4-linux-gnu-g++), for
# qemu-sh4. A port: no packages of the test libraries in the archive.
set(CMAKE_SYSTEM_PROCESSOR sh4)
set(cross_triplet sh4-linux-gnu)
set(cross_qemu qemu-sh4)
include(${CMAKE_CURRENT_LIST_DIR}/without-test-packages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
