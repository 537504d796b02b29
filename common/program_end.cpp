/*
 * Finishes the console, then ends the process with `status`.
 */
#include <cstdlib>

#include "console.h"

[[noreturn]] void program_end(int status) {
    console_finish();
    // Runs no atexit handlers or static destructors.
    std::_Exit(status);
}
