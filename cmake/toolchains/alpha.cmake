# Cross build for alpha (64-bit Alpha) with Debian's cross compiler (alpha-linux-gnu-g++), run
# under qemu-alpha.
set(CMAKE_SYSTEM_PROCESSOR alpha)
set(cross_triplet alpha-linux-gnu)
set(cross_qemu qemu-alpha)
# A port: no packages of the test libraries in the archive.
include(${CMAKE_CURRENT_LIST_DIR}/without-test-packages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
