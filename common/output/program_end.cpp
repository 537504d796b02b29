/*
 * Finishes the console first, since system_exit runs no exit handlers and never returns.
 */
#include "program_end.h"

#include "console.h"
#include "system.h"

[[noreturn]] void program_end(int status) {
    console_finish();
    system_exit(status);
}
