// What the programs report on Windows when standard output cannot be
// written: the errno of the same fault on POSIX systems, on standard error,
// and exit status 1.
#include <gtest/gtest.h>

#include "programs.h"
#include "windows_child.h"

namespace {

// The standard output that a case hands the program.
enum class output { reader_gone, read_only, none };

struct fault_case {
    const char* what;
    output kind;
    int error;  // the errno that the report names
};

// A handle for the program's standard output, or INVALID_HANDLE_VALUE.
HANDLE standard_output_for(output kind) {
    switch (kind) {
    case output::reader_gone: {
        HANDLE read_end, write_end;
        if (!CreatePipe(&read_end, &write_end, &inheritable, 0))
            return INVALID_HANDLE_VALUE;
        CloseHandle(read_end);
        return write_end;
    }
    case output::read_only: {
        const std::string file = testing::TempDir() + "read_only_output";
        CloseHandle(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        return CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                           OPEN_EXISTING, 0, nullptr);
    }
    case output::none:
        break;
    }
    return INVALID_HANDLE_VALUE;
}

// Reads what is in the pipe until its writers have gone.
std::string read_all(HANDLE read_end) {
    std::string bytes;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(read_end, buffer, sizeof buffer, &n, nullptr) && n != 0)
        bytes.append(buffer, n);
    return bytes;
}

TEST(WindowsOutputFaults, ReportTheErrnoOfTheSameFault) {
    const fault_case cases[] = {
        {"a pipe whose reader has gone", output::reader_gone, 32},  // EPIPE
        {"a handle open for reading only", output::read_only, 9},   // EBADF
        {"no standard output", output::none, 9},
    };
    for (const program& p : programs) {
        for (const fault_case& c : cases) {
            const std::string what = std::string(p.path) + ", " + c.what;
            const HANDLE out = standard_output_for(c.kind);
            if (c.kind != output::none) {
                ASSERT_NE(out, INVALID_HANDLE_VALUE) << what;
            }
            HANDLE err_read, err_write;
            ASSERT_TRUE(CreatePipe(&err_read, &err_write, &inheritable, 0)) << what;
            windows_child run = start_child(p.path, {}, out, err_write);
            CloseHandle(err_write);
            if (out != INVALID_HANDLE_VALUE)
                CloseHandle(out);
            ASSERT_NE(run.process.hProcess, nullptr) << what;
            const std::string err = read_all(err_read);
            CloseHandle(err_read);
            EXPECT_EQ(finish_child(run), 1u) << what;
            EXPECT_EQ(err, report_text("I/O error: write to standard output failed (errno " +
                                           std::to_string(c.error) + ")",
                                       " 1026"))
                << what;
        }
    }
}

}  // namespace
