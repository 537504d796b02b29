// probes: one run of kvad's or ekst's driver with a test function that
// records its calls, for the page. The first argument names the driver:
//
//   probes kvad      probes ekst
//
// Standard output gets the driver's report, the very bytes that the program
// writes. Standard error gets one line for every call of the test function,
// as it is made, before f is evaluated: the program, k (the function's
// second argument) and the bits of the single x in hex, lower case,
//
//   kvad 2 3c23d70a
//
// so that a failure that ends the run leaves the calls up to it recorded.
// Statuses: those of the program, 2 for a missing or unknown argument (with
// a usage line on standard error), 3 when a line of the record could not be
// written.
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console.h"
#include "extended.h"
#include "float_bits.h"
#include "run_ekst.h"
#include "run_kvad.h"
#include "studied_function.h"

namespace {

constexpr int record_status = 3;
constexpr int usage_status = 2;

// Writes the n bytes to standard error, resuming partial writes; false if a
// write fails.
bool write_error_output(const char* bytes, std::size_t n) {
    while (n != 0) {
        const ssize_t written = ::write(STDERR_FILENO, bytes, n);
        if (written <= 0)
            return false;
        bytes += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

// The line of one call: "<program> <k> <bits>\n".
void record_call(std::string_view program, int k, float x) {
    char line[64];
    char* at = line;
    for (const char c : program)
        *at++ = c;
    *at++ = ' ';
    at = std::to_chars(at, line + sizeof line, k).ptr;
    *at++ = ' ';
    const std::uint32_t bits = bits_of(x);
    for (int shift = 28; shift >= 0; shift -= 4)
        *at++ = "0123456789abcdef"[(bits >> shift) & 0xFu];
    *at++ = '\n';
    if (!write_error_output(line, static_cast<std::size_t>(at - line)))
        std::_Exit(record_status);
}

// func, with every call recorded first.
struct probe_func {
    std::string_view program;
    float operator()(const float& x, const int& k) const {
        record_call(program, k, x);
        return func(x, k);
    }
};

int usage() {
    constexpr std::string_view text = "usage: probes kvad|ekst\n";
    write_error_output(text.data(), text.size());
    return usage_status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return usage();
    const std::string_view program = argv[1];
    if (program != "kvad" && program != "ekst")
        return usage();
    arith_init();
    console_start();
    if (program == "kvad")
        run_kvad(probe_func{program});
    else
        run_ekst(probe_func{program});
    console_finish();
    return 0;
}
