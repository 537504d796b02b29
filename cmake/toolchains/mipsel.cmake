# Cross build for mipsel (32-bit little-endian MIPS) with Debian's cross compiler (mipsel-linux-gnu-g++), run
# under qemu-mipsel.
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(cross_triplet mipsel-linux-gnu)
set(cross_qemu qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
