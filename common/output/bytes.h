// Copying and filling the few bytes of a record by hand. A run writes a
// few hundred bytes in all, and the first call of each C library string
// function costs a symbol lookup by the dynamic loader, dearer than all of
// that copying. The empty assembly statement hides the loop counter from
// the compiler, so that it does not turn the loop back into such a call.
#pragma once

#include <cstddef>

inline void copy_bytes(char* to, const char* from, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        __asm__("" : "+r"(i));
        to[i] = from[i];
    }
}

inline void fill_bytes(char* to, char c, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        __asm__("" : "+r"(i));
        to[i] = c;
    }
}
