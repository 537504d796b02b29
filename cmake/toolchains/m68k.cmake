# Cross build for m68k (big-endian 32-bit, 68020 with a 68881 FPU) with Debian's cross compiler
# (m68k-linux-gnu-g++), run under qemu-m68k.
set(CMAKE_SYSTEM_PROCESSOR m68k)
set(cross_triplet m68k-linux-gnu)
set(cross_qemu qemu-m68k)
# A port: no packages of the test libraries in the archive.
include(${CMAKE_CURRENT_LIST_DIR}/without-test-packages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
