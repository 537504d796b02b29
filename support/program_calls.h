// The programs' runs with a record of the calls of the test function.
#pragma once

#include <string>
#include <vector>

// func, recording every abscissa it is called at.
struct recording_func {
    std::vector<float>* calls;
    float operator()(const float& x, const int& k) const;
};

// One whole run of a program's driver in this process.
struct recorded_run {
    std::vector<float> abscissas;  // every argument x of the test function, in order
    std::string output;            // every byte written
};

// ekst's run: 128 evaluations of the test function.
recorded_run record_ekst();
// kvad's run: 2364 evaluations, of the grid searches and the Simpson sums.
recorded_run record_kvad();
