// kvad: for k = 2, 4, 6, 8 the grid minimum of f(x, k) on [0, k], and the
// integral of f from 0 to it by Simpson's rule, refined by Runge's rule.
#include "console.h"
#include "cp866.h"
#include "extended.h"
#include "format.h"
#include "grid_min.h"
#include "list.h"
#include "runge.h"
#include "simpson.h"
#include "test_function.h"

namespace {

constexpr auto report_format = cp866("(2x,'интервал от 0 до',i1,'интеграл',f20.5)");
constexpr auto closing_text = cp866("работа завершена");

}  // namespace

int main() {
    arith_init();
    console_start();
    const float left_end = 0.0f;
    const int n = 100;
    for (int k = 2; k <= 8; k += 2) {
        float xmin;
        float s1;
        float s2;
        grid_min(left_end, k, func, n, xmin);
        simpson(left_end, xmin, k, n, func, s1);
        const int twice_n = 2 * n;
        simpson(left_end, xmin, k, twice_n, func, s2);
        const float r = runge(s1, s2);
        fmt_begin(report_format.view());
        fmt_int(k);
        fmt_real(r);
        fmt_end();
    }
    list_begin();
    list_text(closing_text.bytes, closing_text.size);
    list_end();
    console_finish();
    return 0;
}
