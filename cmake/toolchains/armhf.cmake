# Cross build for armhf (32-bit ARM, hard float) with Debian's cross compiler (arm-linux-gnueabihf-g++), run
# under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(cross_triplet arm-linux-gnueabihf)
set(cross_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
