# Cross build for sparc64 (big-endian 64-bit SPARC) with Debian's cross compiler (sparc64-linux-gnu-g++), run
# under qemu-sparc64.
set(CMAKE_SYSTEM_PROCESSOR sparc64)
set(cross_triplet sparc64-linux-gnu)
set(cross_qemu qemu-sparc64)
# A port: no packages of the test libraries in the archive.
include(${CMAKE_CURRENT_LIST_DIR}/without-test-packages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
