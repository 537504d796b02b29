/*
 * Gathers the bytes of a record in one buffer and writes them to a file descriptor, the first
 * piece preceded by the line advance that its first byte selects. `rec_put` and `rec_blanks`
 * append through `rec_fill`, which hands over a full buffer when more bytes follow; `rec_end`
 * sends the rest. The state outlasts a record, because its line end is owed until the next prefix
 * or `console_finish`.
 */
#include "console.h"

#include <cstdint>

#include "bytes.h"
#include "system.h"

namespace {

constexpr std::size_t record_capacity = 128;

struct console_state {
    int fd = standard_output_handle;
    bool fresh = true;              // no record ended since program start
    bool start_of_line = true;      // the next byte handed over begins a record
    bool line_end_pending = false;  // an ended record still lacks its CR LF
    std::uint16_t position = 0;
    char bytes[record_capacity] = {};
};

constinit console_state console;

// Hands the buffer over; with `ends_record` the record is complete.
void rec_send(bool ends_record) {
    const char* text = console.bytes;
    std::size_t length = console.position;
    if (console.start_of_line) {
        const char control = console.bytes[0];
        const char* prefix = "\r\n";
        std::size_t prefix_length = 2;
        if (control == '0') {
            prefix = "\r\n\n";
            // The first record of the run skips no line: it gets CR LF without the second LF.
            prefix_length = console.fresh ? 2 : 3;
        } else if (control == '1') {
            prefix = "\r\n\f\b \r";
            prefix_length = 6;
        } else if (control == '+') {
            prefix = "\r";
            prefix_length = 1;
        } else if (control == ' ' && console.fresh) {
            prefix_length = 0;
        }
        if (prefix_length != 0)
            system_write(console.fd, prefix, prefix_length);
        // The prefix replaces the owed line end; for '+' it is a lone CR, so the record overprints
        // the line before.
        console.line_end_pending = false;
        ++text;
        // The length is at least 1 here, since `rec_fill` sends only a full buffer and `rec_end`
        // puts a blank into an empty record.
        --length;
    }
    if (length != 0)
        system_write(console.fd, text, length);
    console.start_of_line = false;
    console.position = 0;
    if (ends_record) {
        console.line_end_pending = true;
        console.start_of_line = true;
    }
}

void rec_fill(const char* bytes, char fill, std::size_t n) {
    while (n != 0) {
        // Tested before copying, so a record of exactly 128 bytes stays whole until `rec_end`.
        // From an empty buffer, 300 bytes go out as 128 and 128, and 44 stay behind.
        if (console.position == record_capacity)
            rec_send(false);
        const std::size_t room = record_capacity - console.position;
        const std::size_t k = n < room ? n : room;
        char* to = console.bytes + console.position;
        if (bytes != nullptr) {
            copy_bytes(to, bytes, k);
            bytes += k;
        } else {
            fill_bytes(to, fill, k);
        }
        console.position = static_cast<std::uint16_t>(console.position + k);
        n -= k;
    }
}

}  // namespace

void rec_clear() { console.position = 0; }

void rec_put(const char* bytes, std::size_t n) { rec_fill(bytes, 0, n); }

void rec_blanks(std::size_t n) { rec_fill(nullptr, ' ', n); }

void rec_end() {
    if (console.start_of_line && console.position == 0)
        rec_blanks(1);
    rec_send(true);
    console.fresh = false;
}

void console_finish() {
    if (console.line_end_pending) {
        // Cleared before the write, so that a further call adds no second line end.
        console.line_end_pending = false;
        system_write(console.fd, "\r\n", 2);
    }
}

void console_start() { system_start(); }

void console_write(const char* bytes, std::size_t n) { system_write(console.fd, bytes, n); }

void console_attach(int fd) {
    console = console_state{};
    console.fd = fd;
}
