#include "format.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "console.h"
#include "decimal.h"
#include "error_report.h"
#include "float_bits.h"

namespace {

constexpr int digit_cap = 7;  // a single shows at most 7 significant digits
// Widths, counts and decimals: any that a 32-bit integer holds. A wide field
// costs no memory: a record longer than its buffer is handed over in pieces.
constexpr std::int64_t largest_number = INT32_MAX;

struct statement_state {
    std::string_view text;
    std::size_t scan = 0;   // index of the next character to read (0-based)
    std::size_t token = 0;  // index where the token being read begins
    char letter = 0;        // the current data descriptor: 'I' or 'F'
    int width = 0;
    int decimals = 0;
    bool items_remain = false;
};

constinit statement_state statement;

// Reports the fault at the column of the token being read.
[[noreturn]] void fault(const char* what) { data_format_error(what, statement.token + 1); }

bool at_blank() { return statement.scan < statement.text.size() && statement.text[statement.scan] == ' '; }

void skip_blanks() {
    while (at_blank())
        ++statement.scan;
}

// The next character outside a literal, blanks skipped, letters in upper case.
char next_char() {
    skip_blanks();
    if (statement.scan >= statement.text.size()) {
        statement.token = statement.scan;
        fault("the format text ends before its closing parenthesis");
    }
    const char c = statement.text[statement.scan++];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool at_digit() {
    skip_blanks();
    return statement.scan < statement.text.size() && statement.text[statement.scan] >= '0' &&
           statement.text[statement.scan] <= '9';
}

// An unsigned decimal number, blanks between its digits skipped; -1 if none.
int read_number() {
    if (!at_digit())
        return -1;
    std::int64_t n = 0;
    while (at_digit()) {
        n = n * 10 + (statement.text[statement.scan++] - '0');
        if (n > largest_number)
            fault("a number in the format text is too large");
    }
    return static_cast<int>(n);
}

int read_width(const char* missing) {
    const int w = read_number();
    if (w < 0)
        fault(missing);
    if (w == 0)
        fault("a field width of 0");
    return w;
}

// The bytes up to the closing apostrophe; two apostrophes stand for one.
void put_literal() {
    const std::string_view text = statement.text;
    for (;;) {
        const std::size_t from = statement.scan;
        std::size_t quote = from;
        while (quote < text.size() && text[quote] != '\'')
            ++quote;
        if (quote == text.size())
            fault("a literal is not closed");
        rec_put(text.data() + from, quote - from);
        statement.scan = quote + 1;
        if (statement.scan < text.size() && text[statement.scan] == '\'') {
            rec_put("'", 1);
            ++statement.scan;
            continue;
        }
        return;
    }
}

// Performs literals and X from the scan position up to the next data
// descriptor. With items remaining, the descriptor is read whole and true is
// returned; at the end of the statement, scanning stops at its letter or at
// the closing parenthesis and false is returned.
bool scan_to_descriptor() {
    for (;;) {
        skip_blanks();
        statement.token = statement.scan;
        const int count = read_number();
        const char c = next_char();
        if (count >= 0 && c != 'X')
            fault(c == 'I' || c == 'F' || c == '(' ? "repeat counts are not supported"
                                                   : "a number stands before a token that takes none");
        switch (c) {
        case ',':
            break;
        case '\'':
            put_literal();
            break;
        case 'X':
            rec_blanks(count < 0 ? 1 : static_cast<std::size_t>(count));  // 0X appends nothing
            break;
        case ')':
            if (statement.items_remain)
                fault("no data descriptor is left for an item");
            return false;
        case 'I':
        case 'F':
            if (!statement.items_remain)
                return false;
            statement.letter = c;
            statement.width = read_width(c == 'I' ? "I needs a field width" : "F needs a field width");
            statement.decimals = 0;
            if (c == 'F') {
                if (next_char() != '.')
                    fault("F needs .d after its width");
                statement.decimals = read_number();
                if (statement.decimals < 0)
                    fault("F needs a number of decimals after the point");
            }
            return true;
        case '(':
            fault("groups are not supported");
        default:
            if (c >= 'A' && c <= 'Z')
                fault("this edit descriptor is not supported");
            fault("a character that is no token of the format language");
        }
    }
}

void next_descriptor(char wanted) {
    scan_to_descriptor();
    if (statement.letter != wanted)
        fault(wanted == 'I' ? "an integer item meets a descriptor other than I"
                            : "a real item meets a descriptor other than F");
}

// n asterisks, a field too narrow for its value.
void put_asterisks(int n) {
    static constexpr char asterisks[] = "****************************************************************";
    constexpr int chunk = sizeof asterisks - 1;
    for (; n > chunk; n -= chunk)
        rec_put(asterisks, chunk);
    if (n > 0)
        rec_put(asterisks, static_cast<std::size_t>(n));
}

void put_int(int v, int w) {
    if (v == INT_MIN)
        fault("the integer -2147483648 has no form under I");
    char digits[10];
    int count = 0;
    unsigned magnitude = static_cast<unsigned>(v < 0 ? -v : v);
    do {
        digits[9 - count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const int needed = (v < 0 ? 1 : 0) + count;
    if (needed > w) {
        put_asterisks(w);
        return;
    }
    rec_blanks(static_cast<std::size_t>(w - needed));
    if (v < 0)
        rec_put("-", 1);
    rec_put(digits + 10 - count, static_cast<std::size_t>(count));
}

void put_not_finite(float x, int w) {
    const char* text = std::isinf(x) ? "*#INF" : bits_of(x) == 0xFFC00000u ? "*#IND" : "*#NAN";
    const int shown = w < 5 ? w : 5;
    rec_put(text, static_cast<std::size_t>(shown));
    put_asterisks(w - shown);
}

void put_fixed(float x, int w, int d) {
    if (!std::isfinite(x)) {
        put_not_finite(x, w);
        return;
    }
    decimal_digits digits = decimal16(x);
    // Lengths in 64 bits: d may be as large as a 32-bit integer allows.
    const std::int64_t n = std::int64_t{d} + digits.exponent;
    if (n < 0)
        digits.count = 0;
    else
        round_digits(digits, n < digit_cap ? static_cast<int>(n) : digit_cap);
    const bool zero = digits.count == 0;
    const bool negative = std::signbit(x) && !zero;
    const int e = zero ? 0 : digits.exponent;
    int whole = e > 0 ? e : 0;
    if (whole == 0 && d == 0)
        whole = 1;
    const std::int64_t length = (negative ? 1 : 0) + whole + 1 + std::int64_t{d};
    if (length > w) {
        put_asterisks(w);
        return;
    }
    rec_blanks(static_cast<std::size_t>(w - length));
    if (negative)
        rec_put("-", 1);
    // The digit positions: leading zeros, the digits, then zeros, with the
    // point after the whole-number positions.
    const int leading = whole - e > 0 ? whole - e : 0;
    for (int position = 0; position < whole + d; ++position) {
        if (position == whole)
            rec_put(".", 1);
        const int i = position - leading;
        const char c = i >= 0 && i < digits.count ? digits.digit[i] : '0';
        rec_put(&c, 1);
    }
    if (d == 0)
        rec_put(".", 1);
}

}  // namespace

void fmt_begin(std::string_view format) {
    statement = statement_state{};
    statement.text = format;
    statement.items_remain = true;
    rec_clear();
    skip_blanks();
    statement.token = statement.scan;
    if (next_char() != '(')
        fault("the format text does not start with a left parenthesis");
}

void fmt_int(int value) {
    next_descriptor('I');
    put_int(value, statement.width);
}

void fmt_real(float value) {
    next_descriptor('F');
    put_fixed(value, statement.width, statement.decimals);
}

void fmt_end() {
    statement.items_remain = false;
    scan_to_descriptor();
    rec_end();
}
