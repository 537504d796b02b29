// The operating system's calls, for POSIX systems.
#include "system.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "report_text.h"

static_assert(standard_output_handle == STDOUT_FILENO);

namespace {

// How many times in a row a wait for a non-blocking descriptor may end
// without the next write taking a byte: poll reports it writable and the
// write still says EAGAIN, or a signal interrupts poll. Past that the
// descriptor is taken to refuse bytes for good, and the write fails with
// EAGAIN, instead of the program spinning at full speed for ever.
//
// A reader that is only slow cannot reach the bound. While it reads
// nothing, poll blocks and costs no time; once poll reports a pipe, a
// socket or a terminal writable, there is room for a byte, and the next
// write takes at least one, which starts the count again. Only another
// writer of the same channel that fills the room between our poll and our
// write makes a round fruitless, and it would have to win that race ten
// thousand times running. The programs catch no signal (SIGPIPE and
// SIGXFSZ are ignored or left at their default), so nothing of theirs
// interrupts poll; a timer that counts processor time does not fire while
// poll blocks. A descriptor that answers at once every time gives up after
// these rounds of three quick calls each, instead of never.
constexpr int fruitless_wait_limit = 10000;

// Whether `handle` is in non-blocking mode; a descriptor whose mode cannot
// be read is taken as blocking.
bool is_nonblocking(int handle) {
    const int flags = ::fcntl(handle, F_GETFL);
    return flags != -1 && (flags & O_NONBLOCK) != 0;
}

// Waits until `handle`, a descriptor in non-blocking mode that could take
// no more bytes, can take some; returns 0, or the errno of a failed wait
// (EINTR for one that was interrupted). A reader that has gone also ends
// the wait: the next write then fails. Out of line: its poll record, whose
// address the call takes, would otherwise give every write a stack check
// under a stack protector.
[[gnu::noinline]] int wait_until_writable(int handle) {
    pollfd descriptor{handle, POLLOUT, 0};
    return ::poll(&descriptor, 1, -1) >= 0 ? 0 : errno;
}

// Writes the n bytes to `handle`, resuming interrupted and partial writes
// and waiting while a non-blocking descriptor is full; returns 0, or the
// errno of the write that failed (ENOSPC for one that took no byte). On a
// blocking descriptor EAGAIN is a failure like any other: a socket's send
// timeout has passed. The waits since the last write that took a byte, an
// interrupted one among them, are counted: past fruitless_wait_limit the
// write fails with EAGAIN.
int write_all(int handle, const char* bytes, std::size_t n) {
    int fruitless_waits = 0;
    while (n != 0) {
        const ssize_t written = ::write(handle, bytes, n);
        if (written > 0) {
            bytes += written;
            n -= static_cast<std::size_t>(written);
            fruitless_waits = 0;
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int refused = errno;
            if (!is_nonblocking(handle))
                return refused;
            // A non-blocking descriptor that is full for now: not a failure.
            for (;;) {
                if (++fruitless_waits > fruitless_wait_limit)
                    return EAGAIN;
                const int error = wait_until_writable(handle);
                if (error == 0)
                    break;
                if (error != EINTR)
                    return error;
            }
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
