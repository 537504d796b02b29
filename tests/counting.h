// Test functions for the routines that take one, with a count of their
// calls.
#pragma once

// `f`, adding one to `calls` at every call.
template <class Count, class F>
auto counting_calls(Count& calls, F f) {
    return [&calls, f](const float& x, const int& k) {
        ++calls;
        return f(x, k);
    };
}

// The function that is `value` everywhere.
inline auto constant(float value) {
    return [value](const float&, const int&) { return value; };
}
