/*
 * Supplies the expected bytes for whole-program tests, from golden files or built as report text.
 */
#include "programs.h"

#include <fstream>
#include <iterator>

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string golden(const char* name) { return file_bytes(std::string(GOLDEN_DIR) + "/" + name); }

// `code` follows "Error Code" directly, so it carries its own padding, as " 1026" does.
std::string report_text(const std::string& message, const char* code) {
    return "\r\n? Error: " + message + "\r\n  Error Code" + code +
           "\r\nPC = 0000: 0000; SS = 0000, FP = 0000, SP = 0000\r\n";
}
