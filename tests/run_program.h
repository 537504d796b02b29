// Runs a program of the build and collects what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

struct program_result {
    std::string out;  // standard output, when it goes to a pipe
    std::string err;  // standard error
    int status = -1;  // exit status, or -1 if it did not exit normally
    int signal = 0;   // the signal that ended it, if one did
};

struct run_options {
    std::vector<std::string> args{};
    std::vector<std::string> env{};  // replaces the environment when not empty
    bool close_stdin = false;        // else standard input is /dev/null
    bool close_stdout = false;
    std::string stdout_file{};        // standard output to this file instead of a pipe
    bool stdout_reader_gone = false;  // a pipe whose reading end is closed before the start
    // A non-blocking pipe, full when the program starts and left full for a
    // while (stdout_pause_ms): then read to its end, or with
    // stdout_reader_leaves closed by its reader.
    bool stdout_full_nonblocking = false;
    bool stdout_reader_leaves = false;
    int stdout_pause_ms = 500;
    bool stdout_nonblocking = false;  // a non-blocking pipe with room
    // A stream socket (AF_UNIX) in blocking mode instead of a pipe, with
    // the smallest send buffer and a send timeout of this many milliseconds:
    // its other end is read only once the program has ended. -1 for none.
    int stdout_send_timeout_ms = -1;
    // A TCP connection on the loopback instead of a pipe, whose other end
    // was closed before the start with bytes unread, which resets it (see
    // loopback_available).
    bool stdout_connection_reset = false;
    bool stderr_reader_gone = false;  // standard error a pipe whose reading end is closed
    bool ignore_sigpipe = false;      // started with SIGPIPE ignored, as some shells do
    long file_size_limit = -1;        // bytes, as by ulimit -f; -1 for none
};

program_result run_program(const std::string& path, const run_options& options = {});

// Whether this machine can make a TCP connection on the loopback (a
// network namespace of its own may have none), as stdout_connection_reset
// needs.
bool loopback_available();
