// The run of ekst: a greeting, then for p = 2, 4, 6, 8 the minimum of
// f(x, p) on [0, p] by halving, each with its rule and report records; then
// the goodbye record.
#pragma once

#include "cp866.h"
#include "dichotomy.h"
#include "format.h"

inline constexpr auto ekst_greeting_format = cp866("(1x,'ЗДРАВСТВУЙТЕ!')");
inline constexpr auto ekst_report_format = cp866("(1x,'для значения p=',i1,3x,'t=',f6.4)");
inline constexpr auto ekst_closing_format =
    cp866("(1x,' ++++++ПРОГРАММА ЗАКОНЧИЛА РАБОТУ!                       ДО СВИДАНИЯ!++++++')");

// The whole computation and output of ekst with `f` as the test function;
// the program passes func, the tests a function that records its calls.
template <class F>
void run_ekst(F&& f) {
    const float left_end = 0.0f;
    const float tolerance = 1.0E-4f;
    const int direction = -1;

    fmt_begin(ekst_greeting_format.view());
    fmt_end();
    int p = 2;
    do {
        const float t = dichotomy(f, left_end, p, tolerance, direction, p);
        fmt_begin(ekst_report_format.view());
        fmt_int(p);
        fmt_real(t);
        fmt_end();
        p += 2;
    } while (p <= 8);
    fmt_begin(ekst_closing_format.view());
    fmt_end();
}
