// Runs a program of the build and collects what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

struct program_result {
    std::string out;  // standard output
    std::string err;  // standard error
    int status = -1;  // exit status, or -1 if it did not exit normally
};

// Runs `path` with `args`; standard input is closed when `close_stdin`,
// else /dev/null. `env` replaces the environment when not empty.
program_result run_program(const std::string& path, const std::vector<std::string>& args = {},
                           bool close_stdin = false, const std::vector<std::string>& env = {});
