// What the programs do when standard output misbehaves: every fault ends
// with a report on standard error and exit status 1 (or, for a reader that
// has gone, the conventional death by SIGPIPE), and every byte that the
// channel accepted is the golden output's. One table of channel faults, each
// row run with both programs.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "programs.h"
#include "run_program.h"

namespace {

std::string full_report() { return report_text("Device full: write to standard output failed", " 1028"); }

std::string io_report(int error) {
    return report_text("I/O error: write to standard output failed (errno " + std::to_string(error) + ")",
                       " 1026");
}

struct channel_fault {
    const char* what;
    run_options options;
    // Settings of the write shim (fixtures/write_shim.cpp), which then
    // stands in for write(2) and poll(2); none: the real calls.
    std::vector<std::string> shim;
    // The bytes of the golden output that reach the channel, checked where
    // it is a pipe or socket that is read, or the file that the row names:
    // -1 for all of them, some_of_them for as many as the channel took
    // (checked to be the first ones); none where there is nothing to read.
    std::optional<long> accepted;
    std::string err;
    int status;      // -1 where a signal ends the program
    int signal = 0;  // the signal that ends it
};

const std::string limited_file = "limited.out";  // in the test's temporary folder

constexpr long some_of_them = -2;

// The shim's settings for writes refused with EAGAIN once `after` bytes
// have passed, and `more`.
std::vector<std::string> refusing_after(long after, std::vector<std::string> more = {}) {
    more.insert(more.begin(),
                {"SHIM_FAIL_AFTER=" + std::to_string(after), "SHIM_ERRNO=" + std::to_string(EAGAIN)});
    return more;
}

const channel_fault faults[] = {
    {"a closed standard output", {.close_stdout = true}, {}, std::nullopt, io_report(9), 1},  // EBADF
    {"a full device", {.stdout_file = "/dev/full"}, {}, std::nullopt, full_report(), 1},
    // A full disk quota is a full device too.
    {"a full quota after 100 bytes",
     {},
     {"SHIM_FAIL_AFTER=100", "SHIM_ERRNO=" + std::to_string(EDQUOT)},
     100,
     full_report(),
     1},
    // The limit falls inside a write: the bytes below it reach the file, the
    // rest of that write and every later one fail, and the signal that the
    // limit raises does not end the program unannounced.
    {"a file size limit of 0", {.stdout_file = limited_file, .file_size_limit = 0}, {}, 0, full_report(), 1},
    {"a file size limit of 1", {.stdout_file = limited_file, .file_size_limit = 1}, {}, 1, full_report(), 1},
    {"a file size limit of 100",
     {.stdout_file = limited_file, .file_size_limit = 100},
     {},
     100,
     full_report(),
     1},
    // A reader that has gone, before the start or while the program waits
    // on a full non-blocking pipe: like any command-line program the
    // program dies by SIGPIPE; started with SIGPIPE ignored it reports the
    // failed write (EPIPE).
    {"a reader gone before the start", {.stdout_reader_gone = true}, {}, std::nullopt, "", -1, SIGPIPE},
    {"a reader gone, SIGPIPE ignored",
     {.stdout_reader_gone = true, .ignore_sigpipe = true},
     {},
     std::nullopt,
     io_report(32),
     1},
    {"a reader that leaves a full non-blocking pipe",
     {.stdout_full_nonblocking = true, .stdout_reader_leaves = true},
     {},
     std::nullopt,
     "",
     -1,
     SIGPIPE},
    {"a reader that leaves a full non-blocking pipe, SIGPIPE ignored",
     {.stdout_full_nonblocking = true, .stdout_reader_leaves = true, .ignore_sigpipe = true},
     {},
     std::nullopt,
     io_report(32),
     1},
    // A full non-blocking pipe read later: the program waits until it can
    // write, and nothing is lost, written twice or reported.
    {"a full non-blocking pipe read later", {.stdout_full_nonblocking = true}, {}, -1, "", 0},
    // EAGAIN from an output in blocking mode: a send timeout has passed
    // (a socket that is not read, or the shim), and the write failed like
    // any other; the bytes that the channel took stay.
    {"a socket not read, with a send timeout",
     {.stdout_send_timeout_ms = 100},
     {},
     some_of_them,
     io_report(EAGAIN),
     1},
    {"a blocking output refusing bytes after 50", {}, refusing_after(50), 50, io_report(EAGAIN), 1},
    // A non-blocking output that keeps refusing bytes although poll calls
    // it writable, or whose poll is always interrupted, is given up with
    // EAGAIN rather than waited for at full speed for ever; one that
    // refuses each write a thousand times but then takes it loses nothing.
    {"a non-blocking output refusing bytes after 50",
     {.stdout_nonblocking = true},
     refusing_after(50),
     50,
     io_report(EAGAIN),
     1},
    {"a non-blocking output refusing bytes after 50, poll interrupted",
     {.stdout_nonblocking = true},
     refusing_after(50, {"SHIM_POLL_EINTR=1"}),
     50,
     io_report(EAGAIN),
     1},
    {"a non-blocking output refusing each write 1000 times",
     {.stdout_nonblocking = true},
     {"SHIM_REFUSALS=1000"},
     -1,
     "",
     0},
    // The waits are counted from the last write that took a byte: one byte
    // a write, each refused a thousand times, makes ten thousand waits
    // within a record's first eleven bytes, and still nothing is lost.
    {"a non-blocking output taking one byte a write, each refused 1000 times",
     {.stdout_nonblocking = true},
     {"SHIM_MAX_BYTES=1", "SHIM_REFUSALS=1000"},
     -1,
     "",
     0},
    // A connection whose reader closed it with bytes unread has been reset:
    // the write fails with ECONNRESET, which raises no signal.
    {"a reset connection", {.stdout_connection_reset = true}, {}, std::nullopt, io_report(ECONNRESET), 1},
    {"a reset connection, SIGPIPE ignored",
     {.stdout_connection_reset = true, .ignore_sigpipe = true},
     {},
     std::nullopt,
     io_report(ECONNRESET),
     1},
    // Standard output fails and standard error's reader has gone too: the
    // program ends with status 1 without a word, not by SIGPIPE.
    {"nowhere to report", {.stdout_file = "/dev/full", .stderr_reader_gone = true}, {}, std::nullopt, "", 1},
    // A channel that takes a few bytes per write, or whose writes are
    // interrupted, still receives the whole output in order; one that fails
    // part way keeps exactly the bytes it took.
    {"one byte a write", {}, {"SHIM_MAX_BYTES=1"}, -1, "", 0},
    {"three bytes a write", {}, {"SHIM_MAX_BYTES=3"}, -1, "", 0},
    {"interrupted writes", {}, {"SHIM_EINTR=1"}, -1, "", 0},
    {"short and interrupted writes", {}, {"SHIM_MAX_BYTES=2", "SHIM_EINTR=1"}, -1, "", 0},
    {"a failing device", {}, {"SHIM_FAIL_AFTER=0"}, 0, io_report(5), 1},  // EIO
    {"short writes, failing after 100 bytes",
     {},
     {"SHIM_MAX_BYTES=7", "SHIM_FAIL_AFTER=100"},
     100,
     io_report(5),
     1},
    {"interrupted writes, failing after 133 bytes",
     {},
     {"SHIM_EINTR=1", "SHIM_FAIL_AFTER=133"},
     133,
     io_report(5),
     1},
};

TEST(OutputFaults, EveryChannelFault) {
    // The reset connection is one on the loopback; a machine without one
    // fails those rows with the reason rather than leave them out.
    const bool loopback = loopback_available();
    if (!loopback)
        ADD_FAILURE() << "no TCP connection on the loopback here: the rows of a reset connection cannot run";
    for (const program& p : programs) {
        for (const channel_fault& f : faults) {
            if (f.options.stdout_connection_reset && !loopback)
                continue;
            const std::string what = std::string(p.path) + ", " + f.what;
            run_options options = f.options;
            const bool to_file = options.stdout_file == limited_file;
            if (to_file)
                options.stdout_file = testing::TempDir() + p.golden + "." + limited_file;
            if (!f.shim.empty()) {
                options.env = {"LD_PRELOAD=" WRITE_SHIM, "ASAN_OPTIONS=verify_asan_link_order=0"};
                options.env.insert(options.env.end(), f.shim.begin(), f.shim.end());
            }
            const program_result r = run_program(p.path, options);
            if (f.accepted) {
                const std::string all = golden(p.golden);
                const std::size_t taken = *f.accepted == some_of_them ? r.out.size()
                                          : *f.accepted < 0           ? all.size()
                                                                      : static_cast<std::size_t>(*f.accepted);
                const std::string expected = all.substr(0, taken);
                EXPECT_EQ(to_file ? file_bytes(options.stdout_file) : r.out, expected) << what;
            }
            EXPECT_EQ(r.err, f.err) << what;
            EXPECT_EQ(r.status, f.status) << what;
            EXPECT_EQ(r.signal, f.signal) << what;
        }
    }
}

}  // namespace
