# Cross build for ppc64el (64-bit POWER, little-endian) with Debian's cross compiler (powerpc64le-linux-gnu-g++), run
# under qemu-ppc64le.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(cross_triplet powerpc64le-linux-gnu)
set(cross_qemu qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
