# Cross build for armel (ARMv5 soft-float ABI) with Debian's cross compiler (arm-linux-gnueabi-g++), run
# under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv5te)
set(cross_triplet arm-linux-gnueabi)
set(cross_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
