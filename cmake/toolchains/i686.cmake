# i686, a Linux target of its own file because of how it runs: an x86-64
# machine with Debian's libc6:i386 and libstdc++6:i386 runs its programs and
# tests natively, with only the test libraries of the unpacked folder on the
# library path: the system's own C library, not the cross compiler's copy,
# whose threads do not start under the system's loader. Anywhere else they
# run under qemu, as every Linux target (linux.cmake, which this reads
# first, with the line i686 of targets.txt).
set(default_target i686)
include(${CMAKE_CURRENT_LIST_DIR}/linux.cmake)
if(EXISTS /lib/ld-linux.so.2 AND EXISTS /usr/lib/i386-linux-gnu/libstdc++.so.6)
  set(CMAKE_CROSSCOMPILING_EMULATOR env LD_LIBRARY_PATH=${target_test_libraries})
  unset(CROSS_QEMU_LAUNCHER)
endif()
