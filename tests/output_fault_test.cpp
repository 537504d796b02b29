// What the programs do when standard output misbehaves: every fault ends
// with a report on standard error and exit status 1 (or, for a reader that
// has gone, the conventional death by SIGPIPE), and every byte that the
// channel accepted is the golden output's.
#include <gtest/gtest.h>

#include <csignal>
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

TEST(OutputFaults, AClosedStandardOutput) {
    for (const program& p : programs) {
        const program_result r = run_program(p.path, {.close_stdout = true});
        EXPECT_EQ(r.err, io_report(9)) << p.path;  // EBADF
        EXPECT_EQ(r.status, 1) << p.path;
    }
}

TEST(OutputFaults, AFullDevice) {
    for (const program& p : programs) {
        const program_result r = run_program(p.path, {.stdout_file = "/dev/full"});
        EXPECT_EQ(r.err, full_report()) << p.path;
        EXPECT_EQ(r.status, 1) << p.path;
    }
}

// The limit falls inside a write: the bytes below it reach the file, the
// rest of that write and every later one fail, and the signal that the
// limit raises does not end the program unannounced.
TEST(OutputFaults, AFileSizeLimit) {
    for (const program& p : programs) {
        const std::string file = testing::TempDir() + "limited_" + p.golden;
        for (const long limit : {0L, 1L, 100L}) {
            const program_result r = run_program(p.path, {.stdout_file = file, .file_size_limit = limit});
            EXPECT_EQ(file_bytes(file), golden(p.golden).substr(0, static_cast<std::size_t>(limit)))
                << p.path << " limit " << limit;
            EXPECT_EQ(r.err, full_report()) << p.path << " limit " << limit;
            EXPECT_EQ(r.status, 1) << p.path << " limit " << limit;
            EXPECT_EQ(r.signal, 0) << p.path << " limit " << limit;
        }
    }
}

// A reader that has gone, before the start or while the program waits on a
// full non-blocking pipe: like any command-line program the program dies by
// SIGPIPE; started with SIGPIPE ignored it reports the failed write (EPIPE).
TEST(OutputFaults, AReaderThatHasGone) {
    const run_options gone[] = {
        {.stdout_reader_gone = true},
        {.stdout_full_nonblocking = true, .stdout_reader_leaves = true},
    };
    for (const program& p : programs) {
        for (const run_options& options : gone) {
            const std::string what =
                std::string(p.path) + (options.stdout_reader_gone ? "" : " non-blocking");
            const program_result killed = run_program(p.path, options);
            EXPECT_EQ(killed.signal, SIGPIPE) << what;
            EXPECT_EQ(killed.err, "") << what;
            run_options ignoring = options;
            ignoring.ignore_sigpipe = true;
            const program_result told = run_program(p.path, ignoring);
            EXPECT_EQ(told.err, io_report(32)) << what;
            EXPECT_EQ(told.status, 1) << what;
        }
    }
}

// A non-blocking pipe that is full when the program starts and is read
// later: the program waits until it can write, and nothing is lost, written
// twice or reported.
TEST(OutputFaults, AFullNonBlockingPipeReadLater) {
    for (const program& p : programs) {
        const program_result r = run_program(p.path, {.stdout_full_nonblocking = true});
        EXPECT_EQ(r.out, golden(p.golden)) << p.path;
        EXPECT_EQ(r.err, "") << p.path;
        EXPECT_EQ(r.status, 0) << p.path;
    }
}

// Standard output fails and standard error's reader has gone too: the
// program ends with status 1 without a word, not by SIGPIPE.
TEST(OutputFaults, NowhereToReport) {
    for (const program& p : programs) {
        const program_result r =
            run_program(p.path, {.stdout_file = "/dev/full", .stderr_reader_gone = true});
        EXPECT_EQ(r.signal, 0) << p.path;
        EXPECT_EQ(r.status, 1) << p.path;
    }
}

// A channel that takes a few bytes per write, or whose writes are
// interrupted, still receives the whole output in order; one that fails
// part way keeps exactly the bytes it took.
TEST(OutputFaults, ShortInterruptedAndFailingWrites) {
    struct channel_case {
        std::vector<std::string> settings;
        long accepted;  // bytes that reach the channel; -1 for all of them
    };
    const channel_case cases[] = {
        {{"SHIM_MAX_BYTES=1"}, -1},
        {{"SHIM_MAX_BYTES=3"}, -1},
        {{"SHIM_EINTR=1"}, -1},
        {{"SHIM_MAX_BYTES=2", "SHIM_EINTR=1"}, -1},
        {{"SHIM_FAIL_AFTER=0"}, 0},
        {{"SHIM_MAX_BYTES=7", "SHIM_FAIL_AFTER=100"}, 100},
        {{"SHIM_EINTR=1", "SHIM_FAIL_AFTER=133"}, 133},
    };
    for (const program& p : programs) {
        for (const channel_case& c : cases) {
            std::vector<std::string> env = {"LD_PRELOAD=" WRITE_SHIM,
                                            "ASAN_OPTIONS=verify_asan_link_order=0"};
            env.insert(env.end(), c.settings.begin(), c.settings.end());
            const program_result r = run_program(p.path, {.env = env});
            const std::string all = golden(p.golden);
            const std::string what = std::string(p.path) + " " + c.settings.front();
            if (c.accepted < 0) {
                EXPECT_EQ(r.out, all) << what;
                EXPECT_EQ(r.err, "") << what;
                EXPECT_EQ(r.status, 0) << what;
            } else {
                EXPECT_EQ(r.out, all.substr(0, static_cast<std::size_t>(c.accepted))) << what;
                EXPECT_EQ(r.err, io_report(5)) << what;  // EIO
                EXPECT_EQ(r.status, 1) << what;
            }
        }
    }
}

}  // namespace
