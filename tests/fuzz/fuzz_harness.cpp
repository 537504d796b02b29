/*
 * Runs one statement with the console writing into an in-memory file and judges how it ended. A
 * program end becomes an exception, thrown by the replaced program_end and caught in
 * run_statement, which then reads the file back and checks the report. Anything unexpected aborts
 * the process. All runs share one descriptor, so they must follow one another and each empties the
 * file first.
 */
#include "fuzz_harness.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console.h"
#include "program_end.h"

namespace {

struct program_ended {
    int status;
};

int memory_file() {
    static const int fd = memfd_create("console", 0);
    if (fd < 0)
        std::abort();
    return fd;
}

std::string written(int fd) {
    std::string out(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
    if (pread(fd, out.data(), out.size(), 0) != static_cast<ssize_t>(out.size()))
        std::abort();
    return out;
}

[[noreturn]] void finding(const char* what, const std::string& out) {
    std::fprintf(stderr, "%s; the console received %zu bytes:\n", what, out.size());
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::abort();
}

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

constexpr std::string_view report_tail =
    "\r\n  Error Code 1200\r\nPC = 0000: 0000; SS = 0000, FP = 0000, SP = 0000\r\n";

// The output ends with one whole data-format report, and then the pending
// line end of the last record, if one had ended.
void check_report(const std::string& out) {
    // The search runs from the back, so an earlier match in the output is passed over.
    const std::size_t start = out.rfind("\r\n? Error: ");
    if (start == std::string::npos)
        finding("the program ended without a report", out);
    std::string_view report = std::string_view(out).substr(start);
    // The marker found above is 11 bytes long, so the kind of error starts at offset 11.
    if (report.substr(11, 13) != "Data format: ")
        finding("the program ended with a report other than a data-format one", out);
    if (!ends_with(report, report_tail))
        report.remove_suffix(2);
    if (!ends_with(report, report_tail))
        finding("the data-format report is not whole", out);
}

}  // namespace

// Replaces the library's own: the fuzz targets must outlive the reports.
[[noreturn]] void program_end(int status) {
    console_finish();
    throw program_ended{status};
}

void run_statement(void (*statement)(const std::uint8_t*, std::size_t), const std::uint8_t* data,
                   std::size_t size, bool format_errors_allowed) {
    const int fd = memory_file();
    // Truncating does not move the file offset; without the seek, a shorter run would begin with a
    // gap of zero bytes.
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0)
        std::abort();
    console_attach(fd);
    try {
        statement(data, size);
        console_finish();
    } catch (const program_ended& end) {
        const std::string out = written(fd);
        if (!format_errors_allowed)
            finding("a statement that cannot fail ended the program", out);
        if (end.status != 1)
            finding("the program ended with a status other than 1", out);
        check_report(out);
        return;
    }
}

bool widths_at_most(std::string_view text, std::int64_t limit) {
    std::int64_t n = 0;
    bool decimals = false;  // the number follows a point
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            n = n * 10 + (c - '0');
            // Blanks do not end a number: with limit 9999, "1 2000" gives 1, then 12, and fails at
            // 12000.
            if (n > limit && !decimals)
                return false;
            // The clamp also keeps n from overflowing on a long run of digits.
            if (n > limit)
                n = limit;  // large decimals: only their being large matters
        } else if (c != ' ') {
            n = 0;
            decimals = c == '.';
        }
    }
    return true;
}
