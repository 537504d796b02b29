// kvad: for k = 2, 4, 6, 8 the grid minimum of f(x, k) on [0, k], and the
// integral of f from 0 to it by Simpson's rule, refined by Runge's rule.
#include "console.h"
#include "extended.h"
#include "run_kvad.h"
#include "studied_function.h"

int main() {
    arith_init();
    console_start();
    // func as a callable object of its own type: the driver's loops then
    // call it directly and have it inline.
    run_kvad([](const float& x, const int& k) { return func(x, k); });
    console_finish();
    return 0;
}
