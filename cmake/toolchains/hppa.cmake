# Cross build for hppa (big-endian 32-bit PA-RISC) with Debian's cross compiler (hppa-linux-gnu-g++), run
# under qemu-hppa.
set(CMAKE_SYSTEM_PROCESSOR hppa)
set(cross_triplet hppa-linux-gnu)
set(cross_qemu qemu-hppa)
# A port: no packages of the test libraries in the archive.
include(${CMAKE_CURRENT_LIST_DIR}/without-test-packages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
