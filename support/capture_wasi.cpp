// Capturing console statements on WASI, which has neither memory files nor
// sockets: a program that links this is linked with --wrap=write
// (tests/CMakeLists.txt), so every write(2) of the program reaches
// __wrap_write below first. A write to the capture's descriptor is kept
// here, one piece a call, and never reaches the system; every other write
// goes on to the C library's write.
#include "capture.h"

#include <unistd.h>
#include <cstddef>
#include <string>
#include <vector>

#include "console.h"
#include "system.h"

extern "C" ssize_t __real_write(int handle, const void* bytes, std::size_t n);
extern "C" ssize_t __wrap_write(int handle, const void* bytes, std::size_t n);

namespace {

// The descriptor that the console writes to while a capture runs: far
// above any that the system gives this process, so that no write of
// another file is taken for one of the console's.
constexpr int capture_handle = 1 << 30;

// The pieces written to capture_handle since the capture began.
std::vector<std::string>* capture_pieces = nullptr;

std::vector<std::string> run_captured(const std::function<void()>& body) {
    std::vector<std::string> pieces;
    capture_pieces = &pieces;
    console_attach(capture_handle);
    body();
    console_finish();
    console_attach(standard_output_handle);
    capture_pieces = nullptr;
    return pieces;
}

}  // namespace

extern "C" ssize_t __wrap_write(int handle, const void* bytes, std::size_t n) {
    if (handle != capture_handle || capture_pieces == nullptr)
        return __real_write(handle, bytes, n);
    capture_pieces->emplace_back(static_cast<const char*>(bytes), n);
    return static_cast<ssize_t>(n);
}

std::string capture_console(const std::function<void()>& body) {
    std::string out;
    for (const std::string& piece : run_captured(body))
        out += piece;
    return out;
}

std::vector<std::string> capture_writes(const std::function<void()>& body) { return run_captured(body); }
