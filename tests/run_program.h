// Runs a program of the build and collects what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

struct program_result {
    std::string out;  // standard output, when it goes to a pipe
    std::string err;  // standard error
    int status = -1;  // exit status, or -1 if it did not exit normally
};

struct run_options {
    std::vector<std::string> args{};
    std::vector<std::string> env{};  // replaces the environment when not empty
    bool close_stdin = false;      // else standard input is /dev/null
    bool close_stdout = false;
    std::string stdout_file{};     // standard output to this file instead of a pipe
};

program_result run_program(const std::string& path, const run_options& options = {});
