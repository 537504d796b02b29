// The operating system's calls, for Windows: writes on the handles behind
// the C runtime's file descriptors, and the console's code page.
#include "system.h"

#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "report_text.h"

namespace {

constexpr int standard_error_handle = 2;
// The largest count handed to one write.
constexpr std::size_t largest_write = std::size_t{1} << 30;

// The system's handle behind a C runtime file descriptor.
HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// The console's output code page from before the run, to be put back; 0
// when there is none to put back.
std::atomic<unsigned> code_page_to_restore{0};

// Puts the console's code page back, once, on whichever way out comes first.
void restore_code_page() {
    const unsigned old = code_page_to_restore.exchange(0);
    if (old != 0)
        SetConsoleOutputCP(old);
}

// Ctrl-C, Ctrl-Break, a closed console window: the code page goes back, and
// the handler next in line (the system's) ends the process.
BOOL WINAPI on_console_event(DWORD) {
    restore_code_page();
    return FALSE;
}

// A console shows each byte by its output code page: in code page 866 the
// Russian text shows as Cyrillic, whatever page the console had. The old
// one is noted before the change, so that every way out can put it back:
// the return from main (atexit), system_exit, and the console's events.
void show_code_page_866() {
    const HANDLE out = handle_of(standard_output_handle);
    DWORD mode = 0;
    if (out == INVALID_HANDLE_VALUE || GetFileType(out) != FILE_TYPE_CHAR || !GetConsoleMode(out, &mode))
        return;  // not a console: nothing is touched
    const unsigned old = GetConsoleOutputCP();
    if (old == 0 || old == 866)
        return;
    code_page_to_restore = old;
    std::atexit(restore_code_page);
    SetConsoleCtrlHandler(on_console_event, TRUE);
    SetConsoleOutputCP(866);
}

// Writes up to n bytes with one WriteFile; returns how many it took, or 0
// with the system error in `error`. The C runtime's _write is not used:
// where it sees a short write it can report a failure and lose the count
// of the bytes that were taken.
std::size_t write_once(int fd, const char* bytes, std::size_t n, unsigned long& error) {
    const HANDLE h = handle_of(fd);
    if (h == INVALID_HANDLE_VALUE) {
        error = ERROR_INVALID_HANDLE;
        return 0;
    }
    const DWORD count = static_cast<DWORD>(n < largest_write ? n : largest_write);
    DWORD written = 0;
    if (!WriteFile(h, bytes, count, &written, nullptr)) {
        error = GetLastError();
        return 0;
    }
    if (written == 0)
        error = ERROR_DISK_FULL;  // a write that took no byte: a full device, as on POSIX systems
    return written;
}

// The errno value that names a system error in the report: the numbers of
// POSIX systems for the same faults, so that a report reads the same there.
int errno_of(unsigned long error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_INVALID_HANDLE:
    case ERROR_ACCESS_DENIED:
        return EBADF;  // no standard output, or one not open for writing
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
        return EPIPE;  // a reader that has gone
    default:
        return EIO;
    }
}

// Writes what it can of the bytes to standard error; if that fails too,
// nothing more can be said.
void write_to_standard_error(const char* bytes, std::size_t n) {
    unsigned long error = 0;
    while (n != 0) {
        const std::size_t w = write_once(standard_error_handle, bytes, n, error);
        if (w == 0)
            return;
        bytes += w;
        n -= w;
    }
}

// A write to standard output failed with the system error `error`.
[[noreturn]] void output_failure(unsigned long error) {
    const int e = errno_of(error);
    char report[512];
    const std::size_t n = compose_write_failure(report, sizeof report, e == ENOSPC, e);
    write_to_standard_error(report, n);
    system_exit(1);
}

}  // namespace

void system_start() {
    // The bytes as they stand, CR LF included, also where the C runtime
    // writes them (the C library's streams): no translation of LF into CR LF.
    _setmode(standard_output_handle, _O_BINARY);
    show_code_page_866();
}

// A synchronous WriteFile is not interrupted: there is nothing to resume
// but the bytes that a short write left.
void system_write(int handle, const char* bytes, std::size_t n) {
    unsigned long error = 0;
    while (n != 0) {
        const std::size_t written = write_once(handle, bytes, n, error);
        if (written == 0)
            output_failure(error);
        bytes += written;
        n -= written;
    }
}

[[noreturn]] void system_exit(int status) {
    restore_code_page();
    std::_Exit(status);
}
