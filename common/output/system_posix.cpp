// The operating system's calls, for POSIX systems.
#include "system.h"

#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "report_text.h"

static_assert(standard_output_handle == STDOUT_FILENO);

namespace {

// Waits until `handle`, a descriptor in non-blocking mode that could take
// no more bytes, can take some; returns 0, or the errno of a failed wait.
// A reader that has gone also ends the wait: the next write then fails.
int wait_until_writable(int handle) {
    pollfd descriptor{handle, POLLOUT, 0};
    while (::poll(&descriptor, 1, -1) < 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Writes the n bytes to `handle`, resuming interrupted and partial writes
// and waiting while a non-blocking descriptor is full; returns 0, or the
// errno of the write that failed (ENOSPC for one that took no byte).
int write_all(int handle, const char* bytes, std::size_t n) {
    while (n != 0) {
        const ssize_t written = ::write(handle, bytes, n);
        if (written > 0) {
            bytes += written;
            n -= static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking descriptor that is full for now: not a failure.
            if (const int error = wait_until_writable(handle); error != 0)
                return error;
        } else {
            return written == 0 ? ENOSPC : errno;
        }
    }
    return 0;
}

// A write to standard output failed with `error` (an errno value). The
// program ends with status 1 whatever becomes of the report: a standard
// error whose reader has gone makes the write fail instead of raising a
// signal.
[[noreturn]] void output_failure(int error) {
    char report[512];
    const std::size_t n = compose_write_failure(report, sizeof report,
                                                error == ENOSPC || error == EDQUOT || error == EFBIG, error);
    std::signal(SIGPIPE, SIG_IGN);
    write_all(STDERR_FILENO, report, n);  // if that fails too, nothing more can be said
    system_exit(1);
}

}  // namespace

void system_start() { std::signal(SIGXFSZ, SIG_IGN); }

void system_write(int handle, const char* bytes, std::size_t n) {
    if (const int error = write_all(handle, bytes, n); error != 0)
        output_failure(error);
}

[[noreturn]] void system_exit(int status) { std::_Exit(status); }
