// ekst: the minimum of f(x, p) on [0, p] for p = 2, 4, 6, 8 by halving.
#include "console.h"
#include "extended.h"
#include "run_ekst.h"
#include "studied_function.h"

int main() {
    arith_init();
    console_start();
    // func as a callable object of its own type: the driver's loops then
    // call it directly and have it inline.
    run_ekst([](const float& x, const int& k) { return func(x, k); });
    console_finish();
    return 0;
}
