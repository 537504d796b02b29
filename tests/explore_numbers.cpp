// The numbers of the page's section "Explore the methods" (web/explore_core.h)
// for three sets of parameters, printed to standard output and compared
// byte for byte with tests/golden/explore.txt, which every target must
// give; and the checks that tie them to the programs and to the section's
// limits. Prints one line for each failed check on standard error; the
// status is 1 if any failed.
//
// To write the golden file anew: explore_numbers > tests/golden/explore.txt
// (the status is then 1 until the build has the new file).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "capture.h"
#include "console.h"
#include "dichotomy.h"
#include "explore_core.h"
#include "explore_golden.h"
#include "float_bits.h"
#include "studied_function.h"

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "FAIL %s\n", what.c_str());
        ++failures;
    }
}

std::string hex(std::uint32_t bits) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(bits));
    return text;
}

// The text of p, with the routines' records kept off standard output.
std::string text_of(const explore_parameters& p) {
    static explore_output out;
    out.size = 0;
    capture_console([&] { explore_text(p, out); });
    return std::string(out.bytes, out.size);
}

// The value of `name=` on the first line that starts with `record`.
std::string field(const std::string& text, std::string_view record, std::string_view name) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string_view line(text.data() + at, (end == std::string::npos ? text.size() : end) - at);
        if (line.substr(0, record.size()) == record && line.size() > record.size() &&
            line[record.size()] == ' ') {
            std::string key(1, ' ');
            key.append(name);
            key += '=';
            const std::size_t found = line.find(key);
            if (found == std::string_view::npos)
                return "";
            const std::size_t from = found + key.size();
            const std::size_t to = line.find(' ', from);
            return std::string(
                line.substr(from, to == std::string_view::npos ? line.size() - from : to - from));
        }
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return "";
}

// The first line where two texts differ, for the report.
void report_difference(const std::string& got, const std::string& want) {
    std::size_t line = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < got.size() && i < want.size() && got[i] == want[i]; ++i) {
        if (got[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    const auto line_of = [start](const std::string& t) {
        const std::size_t end = t.find('\n', start);
        return start >= t.size() ? std::string("(end)") : t.substr(start, end - start);
    };
    std::fprintf(stderr,
                 "FAIL the numbers differ from the golden file from line %lu:\n  got:  %s\n  want: %s\n",
                 static_cast<unsigned long>(line), line_of(got).c_str(), line_of(want).c_str());
    ++failures;
}

}  // namespace

int main() {
    arith_init();
    console_start();

    // The golden sets: the programs' own, and two others.
    const explore_parameters sets[] = {
        explore_programs_parameters,
        {7, 37, 1000, 1e-6f},
        {100, 10, 65536, 0.5f},
    };
    std::string all;
    for (const auto& p : sets) {
        check(explore_refusal(p) == nullptr, "a golden set is refused");
        all += text_of(p);
    }
    std::fwrite(all.data(), 1, all.size(), stdout);
    const std::string golden(explore_golden, explore_golden_size);
    if (golden.empty())
        check(false, "the golden file tests/golden/explore.txt is empty or was not found");
    else if (all != golden)
        report_difference(all, golden);

    // The programs' parameters for each of the programs' k: the section's
    // results are the programs' (kvad's R, ekst's t, and the calls that the
    // routines' contracts give).
    struct program_case {
        int k;
        std::uint32_t grid_x;
        std::uint32_t runge_r;
        std::uint32_t halving_t;
        const char* passes;
    };
    const program_case cases[] = {
        {2, 0x3F4CCCC9, 0xBF1ED719, 0x3F4CC400, "15"},
        {4, 0x3FCCCCC9, 0xC07C24A5, 0x3FCCC200, "16"},
        {6, 0x40199994, 0xC139D9B5, 0x40199480, "16"},
        {8, 0x404CCCC9, 0xC1C8204E, 0x404CC100, "17"},
    };
    for (const auto& c : cases) {
        explore_parameters p = explore_programs_parameters;
        p.k = c.k;
        const std::string text = text_of(p);
        const std::string k = "k = " + std::to_string(c.k) + ": ";
        check(field(text, "grid", "x") == hex(c.grid_x), k + "the grid's abscissa is kvad's");
        check(field(text, "grid", "calls") == "141", k + "the grid search makes 141 calls");
        check(field(text, "runge", "r") == hex(c.runge_r), k + "Runge's R is kvad's");
        check(field(text, "runge", "calls") == "450", k + "Simpson's rule makes 150 and 300 calls");
        check(field(text, "halving", "x") == hex(c.halving_t), k + "the halving's t is ekst's");
        check(field(text, "halving", "passes") == c.passes, k + "the halving makes ekst's passes");
        check(field(text, "order", "to") != "2", k + "the fit has more than one point");
    }

    // The exact values against the closed forms' known digits: the integral
    // from 0 to kvad's abscissas, and 2k/5.
    struct integral_case {
        int k;
        std::uint32_t a;
        double integral;
    };
    for (const auto& c :
         {integral_case{2, 0x3F4CCCC9, -0.620477}, integral_case{4, 0x3FCCCCC9, -3.939783},
          integral_case{6, 0x40199994, -11.615792}, integral_case{8, 0x404CCCC9, -25.016063}}) {
        const double got = explore_detail::exact_integral(real_from_bits(c.a), c.k);
        check(explore_detail::magnitude(got - c.integral) < 6e-7,
              "the exact integral for k = " + std::to_string(c.k) + " is " + std::to_string(got));
    }
    check(explore_detail::cube_root(27.0) == 3.0 && explore_detail::cube_root(0.125) == 0.5,
          "cube roots of cubes are exact");
    check(explore_detail::exact_minimiser(2) == 0.8, "2k/5 for k = 2 is the double nearest 0.8");
    check(explore_detail::log2_of(65536.0) == 16.0 && explore_detail::log2_of(0x1p-1074) == -1074.0,
          "log2 of powers of two is exact");
    check(explore_detail::magnitude(explore_detail::log2_of(0.1) + 3.321928094887362) < 1e-15 &&
              explore_detail::magnitude(explore_detail::log2_of(3.0) - 1.584962500721156) < 1e-15,
          "log2 of 0.1 and 3");

    // The limits: the ends of each range are taken, a step beyond them is
    // refused, and so are odd subintervals and a tolerance that is not a
    // number.
    struct limit_case {
        explore_parameters p;
        bool taken;
        const char* what;
    };
    const float nan = real_from_bits(0x7FC00000);
    const float infinity = real_from_bits(0x7F800000);
    const limit_case limits[] = {
        {{1, 2, 2, 1.0f}, true, "the smallest k, n, m and the largest eps for k = 1"},
        {{100, 100000, 65536, explore_eps_min(100)}, true, "the largest k, n, m and the smallest eps"},
        {{0, 100, 100, 1e-4f}, false, "k = 0"},
        {{101, 100, 100, 1e-4f}, false, "k = 101"},
        {{2, 1, 100, 1e-4f}, false, "n = 1"},
        {{2, 100001, 100, 1e-4f}, false, "n = 100001"},
        {{2, 100, 0, 1e-4f}, false, "m = 0"},
        {{2, 100, 101, 1e-4f}, false, "odd m"},
        {{2, 100, 65538, 1e-4f}, false, "m = 65538"},
        {{2, 100, 100, 0.0f}, false, "eps = 0"},
        {{2, 100, 100, -1e-4f}, false, "a negative eps"},
        {{2, 100, 100, nan}, false, "eps not a number"},
        {{2, 100, 100, infinity}, false, "an infinite eps"},
        {{2, 100, 100, 2.0000002f}, false, "eps above k"},
        {{100, 100, 100, 7e-6f}, false, "eps below the spacing of singles at k"},
    };
    for (const auto& c : limits)
        check((explore_refusal(c.p) == nullptr) == c.taken,
              std::string(c.what) + (c.taken ? " is refused" : " is taken"));
    check(
        explore_eps_min(1) == 0x1p-23f && explore_eps_min(2) == 0x1p-22f && explore_eps_min(100) == 0x1p-17f,
        "the spacing of singles at k");

    // The halving ends, no wider than eps, at the smallest tolerance taken
    // for every k (an endless loop would time the test out).
    for (int k = explore_k_min; k <= explore_k_max; ++k) {
        const float left_end = 0.0f;
        const float eps = explore_eps_min(k);
        const int direction = -1;
        float low = 0.0f;
        float high = 0.0f;
        int calls = 0;
        capture_console([&] {
            dichotomy(
                [&](const float& x, const int& kk) {
                    // The last pass's probes are its interval's ends.
                    (++calls % 2 == 1 ? high : low) = x;
                    return func(x, kk);
                },
                left_end, k, eps, direction, k);
        });
        check(calls >= 2 && calls % 2 == 0 && high - low <= 2.0f * eps,
              "k = " + std::to_string(k) + ": the halving ends at the smallest eps");
    }

    if (failures != 0)
        std::fprintf(stderr, "%d checks failed\n", failures);
    return failures == 0 ? 0 : 1;
}
