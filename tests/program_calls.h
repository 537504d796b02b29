// The test function as the programs call it, with a record of the calls.
#pragma once

#include <vector>

// func, recording every abscissa it is called at.
struct recording_func {
    std::vector<float>* calls;
    float operator()(const float& x, const int& k) const;
};

// Every abscissa at which ekst's four searches evaluate the test function
// (128), in order.
std::vector<float> ekst_abscissas();

// Every abscissa at which kvad's grid searches and Simpson sums evaluate the
// test function (2364), in order.
std::vector<float> kvad_abscissas();
