#include "format.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "console.h"
#include "decimal.h"
#include "error_report.h"
#include "float_bits.h"

namespace {

// Widths, counts and decimals: any that a 32-bit integer holds. A wide field
// costs no memory: a record longer than its buffer is handed over in pieces.
constexpr std::int64_t largest_number = INT32_MAX;

// The kind of item that a descriptor edits; none for one that only moves
// along the record (X).
enum class item_kind : unsigned char { none, integer, real };

// The item of a data descriptor: the member that its kind names is set.
struct item {
    int integer = 0;
    float real = 0;
};

struct descriptor_row;

// A descriptor as it stands in the format text.
struct descriptor {
    const descriptor_row* row = nullptr;
    int count = 1;  // the number before a descriptor that edits no item (nX)
    int width = 0;
    int decimals = 0;
};

// Appends the field of one descriptor, with its item if it edits one.
using editor = void (*)(const descriptor&, item);

// One edit descriptor of the format language. A number after its letter is
// its width (Iw); `.d` follows the width (Fw.d). A descriptor that edits no
// item takes its number in front instead, as a count (nX); in front of a
// data descriptor a number would be a repeat count, which is not supported.
struct descriptor_row {
    char letter;  // upper case
    bool takes_width;
    bool takes_decimals;  // only after a width
    item_kind edits;
    editor edit;
};

// The letter of a descriptor, as a part of a message.
std::string_view letter_of(const descriptor_row& row) { return {&row.letter, 1}; }

struct statement_state {
    std::string_view text;
    std::size_t scan = 0;   // index of the next character to read (0-based)
    std::size_t token = 0;  // index where the token being read begins
    descriptor current;     // the data descriptor that edits the next item
    bool items_remain = false;
};

constinit statement_state statement;

// Reports the fault at the column of the token being read.
[[noreturn]] void fault(const char* what) { data_format_error(what, statement.token + 1); }

// The same, for a message made of parts, such as a descriptor's letter.
[[noreturn]] void fault_in_parts(std::initializer_list<std::string_view> parts) {
    char message[128];
    std::size_t n = 0;
    for (const std::string_view part : parts)
        for (const char c : part)
            if (n + 1 < sizeof message)
                message[n++] = c;
    message[n] = '\0';
    fault(message);
}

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

int read_width(const descriptor_row& row) {
    const int w = read_number();
    if (w < 0)
        fault_in_parts({letter_of(row), " needs a field width"});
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

// n asterisks, a field too narrow for its value.
void put_asterisks(int n) {
    static constexpr char asterisks[] = "****************************************************************";
    constexpr int chunk = sizeof asterisks - 1;
    for (; n > chunk; n -= chunk)
        rec_put(asterisks, chunk);
    if (n > 0)
        rec_put(asterisks, static_cast<std::size_t>(n));
}

// nX: n blanks, none for 0X.
void edit_blanks(const descriptor& d, item) { rec_blanks(static_cast<std::size_t>(d.count)); }

// Iw: the integer right-justified in w columns.
void edit_integer(const descriptor& d, item v) {
    const int value = v.integer;
    const int w = d.width;
    if (value == INT_MIN)
        fault("the integer -2147483648 has no form under I");
    char digits[10];
    const char* first = integer_digits_before(digits + 10, static_cast<unsigned>(value < 0 ? -value : value));
    const int count = static_cast<int>(digits + 10 - first);
    const int needed = (value < 0 ? 1 : 0) + count;
    if (needed > w) {
        put_asterisks(w);
        return;
    }
    rec_blanks(static_cast<std::size_t>(w - needed));
    if (value < 0)
        rec_put("-", 1);
    rec_put(first, static_cast<std::size_t>(count));
}

void put_not_finite(float x, int w) {
    const char* text = std::isinf(x) ? "*#INF" : bits_of(x) == 0xFFC00000u ? "*#IND" : "*#NAN";
    const int shown = w < 5 ? w : 5;
    rec_put(text, static_cast<std::size_t>(shown));
    put_asterisks(w - shown);
}

// Fw.d: the real right-justified in w columns with d decimals.
void edit_fixed(const descriptor& f, item v) {
    const float x = v.real;
    const int w = f.width;
    const int d = f.decimals;
    if (!std::isfinite(x)) {
        put_not_finite(x, w);
        return;
    }
    decimal_digits digits = exact_decimal(x);
    // Lengths in 64 bits: d may be as large as a 32-bit integer allows.
    const std::int64_t n = std::int64_t{d} + digits.exponent;
    if (n < 0)
        digits.count = 0;
    else
        round_digits(digits, n < significant_digits ? static_cast<int>(n) : significant_digits);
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

// The edit descriptors; any other letter is not supported.
constexpr descriptor_row rows[] = {
    {'I', true, false, item_kind::integer, edit_integer},
    {'F', true, true, item_kind::real, edit_fixed},
    {'X', false, false, item_kind::none, edit_blanks},
};

// How a mismatch names the item, by its kind.
constexpr std::string_view item_names[] = {"", "an integer item", "a real item"};

// The row of each letter A to Z, null for a letter that is no descriptor.
struct letter_index {
    const descriptor_row* row[26] = {};
};

constexpr letter_index by_letter = [] {
    letter_index index;
    for (const descriptor_row& r : rows)
        index.row[r.letter - 'A'] = &r;
    return index;
}();

// The letters of the descriptors that edit a kind of item, as a mismatch
// names them: "F", "F or E", "F, E or G".
struct letter_list {
    char text[26 * 4] = {};
    std::size_t size = 0;

    constexpr void append(std::string_view part) {
        for (const char c : part)
            text[size++] = c;
    }
    std::string_view view() const { return {text, size}; }
};

constexpr letter_list letters_editing(item_kind kind) {
    int total = 0;
    for (const descriptor_row& r : rows)
        total += r.edits == kind ? 1 : 0;
    letter_list list;
    int listed = 0;
    for (const descriptor_row& r : rows) {
        if (r.edits != kind)
            continue;
        if (listed > 0)
            list.append(listed + 1 == total ? " or " : ", ");
        list.append({&r.letter, 1});
        ++listed;
    }
    return list;
}

// By kind of item, as item_kind numbers them.
constexpr letter_list letters_of_kind[] = {
    letters_editing(item_kind::none), letters_editing(item_kind::integer), letters_editing(item_kind::real)};

// Each row has an upper-case letter of its own and takes .d only after a
// width; each kind of item has a descriptor, which a mismatch names.
constexpr bool rows_are_sound() {
    for (const descriptor_row& r : rows) {
        if (r.letter < 'A' || r.letter > 'Z' || by_letter.row[r.letter - 'A'] != &r)
            return false;
        if (r.takes_decimals && !r.takes_width)
            return false;
    }
    return letters_of_kind[static_cast<int>(item_kind::integer)].size > 0 &&
           letters_of_kind[static_cast<int>(item_kind::real)].size > 0;
}
static_assert(rows_are_sound());

const descriptor_row* row_of(char c) {
    const unsigned i = static_cast<unsigned char>(c) - unsigned{'A'};
    return i < 26 ? by_letter.row[i] : nullptr;
}

// What follows the letter of `row`: its width and decimals, as it takes them.
descriptor read_descriptor(const descriptor_row& row, int count) {
    descriptor d;
    d.row = &row;
    if (count >= 0)
        d.count = count;
    if (row.takes_width)
        d.width = read_width(row);
    if (row.takes_decimals) {
        if (next_char() != '.')
            fault_in_parts({letter_of(row), " needs .d after its width"});
        d.decimals = read_number();
        if (d.decimals < 0)
            fault_in_parts({letter_of(row), " needs a number of decimals after the point"});
    }
    return d;
}

// Performs literals and the descriptors that edit no item from the scan
// position up to the next data descriptor. With items remaining, that
// descriptor is read whole into `statement.current` and true is returned; at
// the end of the statement, scanning stops at its letter or at the closing
// parenthesis and false is returned.
bool scan_to_descriptor() {
    for (;;) {
        skip_blanks();
        statement.token = statement.scan;
        const int count = read_number();
        const char c = next_char();
        if (const descriptor_row* row = row_of(c)) {
            if (row->edits == item_kind::none) {
                row->edit(read_descriptor(*row, count), item{});
                continue;
            }
            if (count >= 0)
                fault("repeat counts are not supported");
            if (!statement.items_remain)
                return false;
            statement.current = read_descriptor(*row, count);
            return true;
        }
        if (count >= 0)
            fault(c == '(' ? "repeat counts are not supported"
                           : "a number stands before a token that takes none");
        switch (c) {
        case ',':
            break;
        case '\'':
            put_literal();
            break;
        case ')':
            if (statement.items_remain)
                fault("no data descriptor is left for an item");
            return false;
        case '(':
            fault("groups are not supported");
        default:
            if (c >= 'A' && c <= 'Z')
                fault("this edit descriptor is not supported");
            fault("a character that is no token of the format language");
        }
    }
}

// Scans to the next data descriptor, which must edit items of `kind`, and
// edits `value` by it.
void edit_next(item_kind kind, item value) {
    scan_to_descriptor();
    const descriptor& d = statement.current;
    if (d.row->edits != kind)
        fault_in_parts({item_names[static_cast<int>(kind)], " meets a descriptor other than ",
                        letters_of_kind[static_cast<int>(kind)].view()});
    d.row->edit(d, value);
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

void fmt_int(int value) { edit_next(item_kind::integer, item{.integer = value}); }

void fmt_real(float value) { edit_next(item_kind::real, item{.real = value}); }

void fmt_end() {
    statement.items_remain = false;
    scan_to_descriptor();
    rec_end();
}
