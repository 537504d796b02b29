// The run of kvad: for k = 2, 4, 6, 8 the grid minimum of f(x, k) on [0, k],
// the integral of f from 0 to it by Simpson's rule with 100 and with 200
// subintervals, refined by Runge's rule, and one report record; then the
// closing record.
#pragma once

#include "cp866.h"
#include "format.h"
#include "grid_min.h"
#include "list.h"
#include "runge.h"
#include "simpson.h"

inline constexpr auto kvad_report_format = cp866("(2x,'интервал от 0 до',i1,'интеграл',f20.5)");
inline constexpr auto kvad_closing_text = cp866("работа завершена");

// The whole computation and output of kvad with `f` as the test function;
// the program passes func, the tests a function that records its calls.
template <class F>
void run_kvad(F&& f) {
    const float left_end = 0.0f;
    const int n = 100;
    for (int k = 2; k <= 8; k += 2) {
        float xmin;
        float s1;
        float s2;
        grid_min(left_end, k, f, n, xmin);
        simpson(left_end, xmin, k, n, f, s1);
        const int twice_n = 2 * n;
        simpson(left_end, xmin, k, twice_n, f, s2);
        const float r = runge(s1, s2);
        fmt_begin(kvad_report_format.view());
        fmt_int(k);
        fmt_real(r);
        fmt_end();
    }
    list_begin();
    list_text(kvad_closing_text.bytes, kvad_closing_text.size);
    list_end();
}
