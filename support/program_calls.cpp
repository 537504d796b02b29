/*
 * Runs each driver in this process with its console output captured and the test function's
 * arguments logged in call order.
 */
#include "program_calls.h"

#include "capture.h"
#include "extended.h"
#include "run_ekst.h"
#include "run_kvad.h"
#include "studied_function.h"

float recording_func::operator()(const float& x, const int& k) const {
    calls->push_back(x);
    return func(x, k);
}

recorded_run record_ekst() {
    arith_init();
    recorded_run run;
    // Copies of the functor share one pointer, so they all append to run.abscissas.
    run.output = capture_console([&] { run_ekst(recording_func{&run.abscissas}); });
    return run;
}

recorded_run record_kvad() {
    arith_init();
    recorded_run run;
    run.output = capture_console([&] { run_kvad(recording_func{&run.abscissas}); });
    return run;
}
