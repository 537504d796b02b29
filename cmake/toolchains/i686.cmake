# Cross build for i686 with Debian's cross compiler (i686-linux-gnu-g++);
# Debian's multiarch folder of the architecture is i386-linux-gnu.
#
# An x86-64 machine with Debian's libc6:i386 and libstdc++6:i386 runs the
# programs and tests natively, with only the test libraries of the unpacked
# folder on the library path: the system's own C library, not the cross
# compiler's copy, whose threads do not start under the system's loader.
# Anywhere else they run under qemu-i386 with the cross compiler's libraries.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(cross_triplet i686-linux-gnu)
set(cross_multiarch i386-linux-gnu)
set(cross_qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
if(EXISTS /lib/ld-linux.so.2 AND EXISTS /usr/lib/i386-linux-gnu/libstdc++.so.6)
  set(CMAKE_CROSSCOMPILING_EMULATOR env LD_LIBRARY_PATH=${cross_test_libraries})
  unset(CROSS_QEMU_LAUNCHER)
endif()
