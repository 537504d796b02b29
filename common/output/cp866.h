// Texts in code page 866, converted from the UTF-8 of the source at compile
// time, so that the program holds exactly the bytes it writes while its
// source stays readable.
#pragma once

#include <cstddef>
#include <string_view>

template <std::size_t N>
struct cp866_text {
    char bytes[N] = {};
    std::size_t size = 0;
    constexpr std::string_view view() const { return {bytes, size}; }
};

namespace cp866_detail {

// What stops the compilation of a text that has no code page 866 form: a
// call of a function that is not constexpr cannot be evaluated at compile
// time, and the compiler's message names it. Neither is defined: they are
// never called at run time. (A throw would say the same, but some targets
// are built without exceptions.)
void character_has_no_code_page_866_form();
void only_one_and_two_byte_utf8_sequences_are_expected();

// The code page 866 byte of a Unicode code point; a point outside ASCII and
// the Russian alphabet stops the compilation.
consteval char byte_of(unsigned point) {
    if (point < 0x80)
        return static_cast<char>(point);
    if (point >= 0x410 && point <= 0x42F)  // А..Я
        return static_cast<char>(0x80 + (point - 0x410));
    if (point >= 0x430 && point <= 0x43F)  // а..п
        return static_cast<char>(0xA0 + (point - 0x430));
    if (point >= 0x440 && point <= 0x44F)  // р..я
        return static_cast<char>(0xE0 + (point - 0x440));
    if (point == 0x401)  // Ё
        return static_cast<char>(0xF0);
    if (point == 0x451)  // ё
        return static_cast<char>(0xF1);
    character_has_no_code_page_866_form();
    return 0;
}

}  // namespace cp866_detail

template <std::size_t N>
consteval cp866_text<N> cp866(const char (&utf8)[N]) {
    cp866_text<N> out;
    for (std::size_t i = 0; i + 1 < N;) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        unsigned point = lead;
        if (lead >= 0x80) {
            if ((lead & 0xE0) != 0xC0 || i + 2 >= N)
                cp866_detail::only_one_and_two_byte_utf8_sequences_are_expected();
            point = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            i += 2;
        } else {
            i += 1;
        }
        out.bytes[out.size++] = cp866_detail::byte_of(point);
    }
    return out;
}
