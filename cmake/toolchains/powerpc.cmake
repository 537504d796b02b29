# Cross build for powerpc (big-endian 32-bit POWER) with Debian's cross compiler (powerpc-linux-gnu-g++),
# for qemu-ppc. A port: no packages of the test libraries in the archive.
set(CMAKE_SYSTEM_PROCESSOR powerpc)
set(cross_triplet powerpc-linux-gnu)
set(cross_qemu qemu-ppc)
include(${CMAKE_CURRENT_LIST_DIR}/without-test-packages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
