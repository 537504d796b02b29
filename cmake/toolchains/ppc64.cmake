# Cross build for ppc64 (big-endian 64-bit POWER) with Debian's cross compiler (powerpc64-linux-gnu-g++), run
# under qemu-ppc64.
set(CMAKE_SYSTEM_PROCESSOR ppc64)
set(cross_triplet powerpc64-linux-gnu)
set(cross_qemu qemu-ppc64)
# A port: no packages of the test libraries in the archive.
include(${CMAKE_CURRENT_LIST_DIR}/without-test-packages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
