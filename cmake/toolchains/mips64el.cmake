# Cross build for mips64el (little-endian, 64-bit ABI) with Debian's cross compiler (mips64el-linux-gnuabi64-g++), run
# under qemu-mips64el.
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(cross_triplet mips64el-linux-gnuabi64)
set(cross_qemu qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
