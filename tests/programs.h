// The two programs of the build, their golden output, and the text of an
// error report, for the tests that run whole programs.
#pragma once

#include <cstddef>
#include <string>

struct program {
    const char* path;
    const char* golden;  // file name in the golden folder
    std::size_t size;
};

inline const program programs[] = {{KVAD_PROGRAM, "kvad.out", 287}, {EKST_PROGRAM, "ekst.out", 324}};

// The bytes of a file; of a golden file, by its name.
std::string file_bytes(const std::string& path);
std::string golden(const char* name);

// An error report as a program writes it; `code` as written, in five columns.
std::string report_text(const std::string& message, const char* code);
