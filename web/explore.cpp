// explore: the programs' routines for parameters of the visitor's choice,
// for the page's section "Explore the methods":
//
//   explore K N M EPS
//
// K, N and M in decimal (k, the grid's steps, Simpson's subintervals), EPS
// the halving's tolerance as the eight hex digits of its single. Standard
// output gets the lines of explore_text (explore_core.h) and nothing else,
// written at the end, all at once; standard error gets the console's
// records that the routines write as in the programs (the grid's abscissa,
// the halving's rule) and, if the arithmetic fails, its report. Statuses:
// 0, 1 after an arithmetic failure's report (standard output then gets
// nothing), 2 for arguments that are missing or refused (with a line on
// standard error that says why), 3 when standard output cannot be written.
#include <unistd.h>
#if defined(__wasi__)
#include <wasi/api.h>
#endif

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console.h"
#include "explore_core.h"
#include "extended.h"
#include "float_bits.h"

namespace {

constexpr int usage_status = 2;
constexpr int output_status = 3;

bool write_all(int fd, const char* bytes, std::size_t n) {
    while (n != 0) {
        const ssize_t written = ::write(fd, bytes, n);
        if (written <= 0)
            return false;
        bytes += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

int refuse(std::string_view why) {
    constexpr std::string_view usage = "\nusage: explore K N M EPS (EPS as the 8 hex digits of a single)\n";
    write_all(STDERR_FILENO, "explore: ", 9);
    write_all(STDERR_FILENO, why.data(), why.size());
    write_all(STDERR_FILENO, usage.data(), usage.size());
    return usage_status;
}

// A number of at most 9 digits of `base` (10 or 16), the whole text.
bool parse(std::string_view text, unsigned& value, unsigned base) {
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (const char c : text) {
        unsigned digit = base;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        if (digit >= base)
            return false;
        value = value * base + digit;
    }
    return true;
}

// One run, for the arguments of the command line.
int run(int argc, char** argv) {
    if (argc != 5)
        return refuse("four arguments are needed");
    unsigned k = 0;
    unsigned n = 0;
    unsigned m = 0;
    unsigned eps_bits = 0;
    if (!parse(argv[1], k, 10) || !parse(argv[2], n, 10) || !parse(argv[3], m, 10))
        return refuse("K, N and M must be decimal integers of 9 digits at most");
    if (std::string_view(argv[4]).size() != 8 || !parse(argv[4], eps_bits, 16))
        return refuse("EPS must be 8 hex digits, lower case");
    const explore_parameters p{static_cast<int>(k), static_cast<int>(n), static_cast<int>(m),
                               real_from_bits(static_cast<std::uint32_t>(eps_bits))};
    if (const char* why = explore_refusal(p))
        return refuse(why);

    arith_init();
    console_start();
    console_attach(STDERR_FILENO);  // the routines' records, apart from the results
    static explore_output text;
    explore_text(p, text);
    console_finish();
    return write_all(STDOUT_FILENO, text.bytes, text.size) ? 0 : output_status;
}

}  // namespace

#if defined(__wasi__)
// The arguments into room of its own, so that the module needs no
// allocator: the C library's start would take them with malloc, which is
// about a tenth of the module.
int main() {
    constexpr __wasi_size_t most = 8;
    static char* argv[most + 1];
    static char bytes[512];
    __wasi_size_t count = 0;
    __wasi_size_t size = 0;
    if (__wasi_args_sizes_get(&count, &size) != 0 || count > most || size > sizeof bytes ||
        __wasi_args_get(reinterpret_cast<std::uint8_t**>(argv), reinterpret_cast<std::uint8_t*>(bytes)) != 0)
        return refuse("the arguments could not be read, or there are too many");
    return run(static_cast<int>(count), argv);
}
#else
int main(int argc, char** argv) { return run(argc, argv); }
#endif
