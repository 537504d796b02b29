// ekst: the minimum of f(x, p) on [0, p] for p = 2, 4, 6, 8 by halving.
#include "console.h"
#include "cp866.h"
#include "dichotomy.h"
#include "extended.h"
#include "format.h"
#include "test_function.h"

namespace {

constexpr auto greeting_format = cp866("(1x,'ЗДРАВСТВУЙТЕ!')");
constexpr auto report_format = cp866("(1x,'для значения p=',i1,3x,'t=',f6.4)");
constexpr auto closing_format =
    cp866("(1x,' ++++++ПРОГРАММА ЗАКОНЧИЛА РАБОТУ!                       ДО СВИДАНИЯ!++++++')");

}  // namespace

int main() {
    arith_init();
    console_start();
    const float left_end = 0.0f;
    const float tolerance = 1.0E-4f;
    const int direction = -1;

    fmt_begin(greeting_format.view());
    fmt_end();
    int p = 2;
    do {
        const float t = dichotomy(func, left_end, p, tolerance, direction, p);
        fmt_begin(report_format.view());
        fmt_int(p);
        fmt_real(t);
        fmt_end();
        p += 2;
    } while (p <= 8);
    fmt_begin(closing_format.view());
    fmt_end();
    console_finish();
    return 0;
}
