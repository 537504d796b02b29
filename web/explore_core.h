// The numbers of the page's section "Explore the methods": the programs'
// routines (grid_min, simpson, runge, dichotomy) with func, run for
// parameters that the visitor chooses, beside the exact values.
//
// The methods' results are the routines' own, in their arithmetic: the
// extended type and a rounding to single precision at each store. The
// exact values that they are measured against (2k/5, the integral from 0 to
// a, the errors, the fitted order) are formed in double precision from the
// four basic operations alone, each a statement of its own, so that every
// target gets the same bits; no function of the C library's mathematics
// enters them.
//
// The text that explore_text writes, one record a line, fields separated by
// one blank, a real as the eight hex digits of its single, a double as the
// sixteen hex digits of its bits (lower case), integers in decimal:
//
//   explore k=K n=N m=M eps=BITS
//   grid x=S exact=D error=D calls=C
//   simpson m=M s=S exact=D error=D calls=C        (M, then 2M)
//   runge r=S exact=D error=D calls=C              (the calls of both)
//   halving x=S exact=D error=D calls=C passes=P
//   pass i=I left=S right=S width=D distance=D     (one for each pass)
//   sweep m=M s=S error=D r=S r-error=D            (M = 2, 4, ... 65536)
//   order simpson=D runge=D from=M to=M runge-to=M assumed=4
//   floor from=M low=D high=D unit=D
//   end
//
// `pass` gives the interval that the pass examines: its two probes, the
// left one (the midpoint less half the width) and the right one. Its width
// and the distance of its midpoint from 2k/5 are differences of singles,
// exact in double. `sweep` gives Simpson's rule with M subintervals and
// Runge's refinement of M and 2M, both over [0, x] with the grid's x. The
// order is the slope of log2 |error| over log2 M, by least squares, for
// Simpson's rule (from M = 2 to M = to) and for Runge's refinement (to
// runge-to), each over the sweep's points from M = 2 on while its error
// keeps its sign and falls by a factor from 2 to 8 at each doubling; `floor` gives, from the next M on (0 if the fit
// reaches the sweep's end), the smallest and the largest |error| of
// Simpson's rule, where single-precision storage keeps it from falling, and
// half a unit in the last place of the exact integral's single.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decimal.h"
#include "dichotomy.h"
#include "extended.h"
#include "float_bits.h"
#include "grid_min.h"
#include "runge.h"
#include "simpson.h"
#include "studied_function.h"

struct explore_parameters {
    int k;      // the function's parameter and the right end of [0, k]
    int n;      // the grid's steps
    int m;      // Simpson's subintervals, and 2m
    float eps;  // the halving's tolerance
};

// The parameters of the programs themselves.
inline constexpr explore_parameters explore_programs_parameters{2, 100, 100, 1.0E-4f};

inline constexpr int explore_k_min = 1;
inline constexpr int explore_k_max = 100;
inline constexpr int explore_n_min = 2;
inline constexpr int explore_n_max = 100000;
inline constexpr int explore_m_min = 2;
inline constexpr int explore_m_max = 65536;
// The sweep's subintervals: 2, 4, ... explore_sweep_max, and twice the last
// for its refinement.
inline constexpr int explore_sweep_max = 65536;

// The spacing of singles at k (k >= 1): the smallest tolerance that the
// halving search can reach, since its interval stops shrinking when its
// ends are neighbouring singles.
inline float explore_eps_min(int k) {
    const float top = to_real(ext(k));
    const float next = real_from_bits(bits_of(top) + 1u);
    return to_real(ext(next) - ext(top));
}

// What is wrong with the parameters, or nullptr if nothing is.
inline const char* explore_refusal(const explore_parameters& p) {
    if (p.k < explore_k_min || p.k > explore_k_max)
        return "k must be an integer from 1 to 100";
    if (p.n < explore_n_min || p.n > explore_n_max)
        return "the grid's steps must be an integer from 2 to 100000";
    if (p.m < explore_m_min || p.m > explore_m_max || p.m % 2 != 0)
        return "Simpson's subintervals must be an even integer from 2 to 65536";
    const std::uint32_t eps_bits = bits_of(p.eps);
    if ((eps_bits >> 23) == 0xFFu || (eps_bits >> 23) == 0x1FFu)
        return "eps must be a finite number";
    if (!(p.eps >= explore_eps_min(p.k) && p.eps <= to_real(ext(p.k))))
        return "eps must lie between the spacing of singles at k and k";
    return nullptr;
}

// The text of a run: at most 16 KB, which the longest run (64 passes of the
// halving at most, as explore_refusal's limits allow) stays well within.
struct explore_output {
    static constexpr std::size_t capacity = 16384;
    char bytes[capacity];
    std::size_t size = 0;

    void put(char c) {
        if (size < capacity)
            bytes[size++] = c;
    }
    void put(const char* text) {
        while (*text != '\0')
            put(*text++);
    }
};

namespace explore_detail {

// At most N values, in order; further ones are dropped.
template <class T, std::size_t N>
struct bounded_list {
    T item[N];
    std::size_t count = 0;

    void push(T v) {
        if (count < N)
            item[count++] = v;
    }
    std::size_t size() const { return count; }
    const T& operator[](std::size_t i) const { return item[i]; }
};

// The sweep's subintervals: 2, 4, ... 2 * explore_sweep_max.
inline constexpr std::size_t sweep_points = 17;
static_assert(std::size_t{1} << sweep_points == std::size_t{2} * explore_sweep_max);
using sweep_list = bounded_list<double, sweep_points>;

// The halving's probes: two for each pass, of the first 64 passes.
using probe_list = bounded_list<float, 128>;

// func, counting its calls and, where `abscissas` is given, recording the
// abscissas of the first ones. One type for every routine's calls, so that
// each routine is built once.
struct tracked_func {
    long* calls;
    probe_list* abscissas;
    float operator()(const float& x, const int& k) const {
        ++*calls;
        if (abscissas != nullptr)
            abscissas->push(x);
        return func(x, k);
    }
};

inline double wide(float x) { return static_cast<double>(x); }

// The cube root of a > 0: Newton's steps from above (max(a, 1) is not below
// it), which fall until the root is reached to the last bit or two, stopping
// at the first step that no longer falls.
inline double cube_root(double a) {
    double c = a > 1.0 ? a : 1.0;
    for (int i = 0; i < 200; ++i) {
        const double square = c * c;
        const double quotient = a / square;
        const double twice = c + c;
        const double sum = twice + quotient;
        const double next = sum / 3.0;
        if (!(next < c))
            break;
        c = next;
    }
    return c;
}

// The integral of f(x, k) from 0 to a >= 0: (3/8) a^(8/3) - k (3/5) a^(5/3),
// written as a^(5/3) ((3/8) a - (3/5) k).
inline double exact_integral(float a, int k) {
    const double x = wide(a);
    if (x == 0.0)
        return 0.0;
    const double c = cube_root(x);
    const double xc = x * c;
    const double power = xc * c;  // a^(5/3)
    const double three_x = 3.0 * x;
    const double left = three_x / 8.0;
    const double three_k = 3.0 * static_cast<double>(k);
    const double right = three_k / 5.0;
    const double factor = left - right;
    return power * factor;
}

// 2k/5, the exact minimiser.
inline double exact_minimiser(int k) {
    const double twice = 2.0 * static_cast<double>(k);
    return twice / 5.0;
}

inline double magnitude(double v) { return v < 0.0 ? -v : v; }

// log2 v for a finite v > 0: the exponent from the bits, and the logarithm of
// the significand f in [sqrt(1/2), sqrt(2)] by the series of
// 2 atanh((f - 1)/(f + 1)) = ln f.
inline double log2_of(double v) {
    int scale = 0;
    if (v < 0x1p-1000) {
        v = v * 0x1p200;
        scale = -200;
    }
    const std::uint64_t bits = bits_of(v);
    int exponent = static_cast<int>((bits >> 52) & 0x7FFu) - 1023;
    double f = double_from_bits((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    if (f > 1.4142135623730951) {
        f = f / 2.0;
        ++exponent;
    }
    const double num = f - 1.0;
    const double den = f + 1.0;
    const double z = num / den;
    const double z2 = z * z;
    double term = z;
    double sum = 0.0;
    for (int j = 0; j < 20; ++j) {
        const double part = term / static_cast<double>(2 * j + 1);
        sum = sum + part;
        term = term * z2;
    }
    const double ln = sum + sum;
    const double log2_f = ln / 0.6931471805599453;
    return static_cast<double>(exponent + scale) + log2_f;
}

// The least-squares slope of the points (x, y).
inline double slope(const sweep_list& x, const sweep_list& y) {
    double sx = 0.0;
    double sy = 0.0;
    double sxx = 0.0;
    double sxy = 0.0;
    const double count = static_cast<double>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx = sx + x[i];
        sy = sy + y[i];
        const double xx = x[i] * x[i];
        sxx = sxx + xx;
        const double xy = x[i] * y[i];
        sxy = sxy + xy;
    }
    const double a = count * sxy;
    const double b = sx * sy;
    const double c = count * sxx;
    const double d = sx * sx;
    const double num = a - b;
    const double den = c - d;
    return den == 0.0 ? 0.0 : num / den;
}

// The last index of the run of errors from the first on that keep their
// sign and fall by a factor from 2 to 8 at each doubling (an order from 1
// to 3), before rounding takes over.
inline std::size_t falling_run(const sweep_list& errors) {
    std::size_t last = 0;
    while (last + 1 < errors.size()) {
        const double now = errors[last];
        const double next = errors[last + 1];
        const bool same_sign = (now < 0.0 && next < 0.0) || (now > 0.0 && next > 0.0);
        const double ratio = magnitude(now) / magnitude(next);
        if (!same_sign || !(ratio >= 2.0 && ratio <= 8.0))
            break;
        ++last;
    }
    return last;
}

// The order measured from errors[0 .. last] at the subintervals whose log2
// is log2_m: minus the slope of log2 |error| over log2 m; 0 for fewer than
// two points.
inline double order_of(const sweep_list& log2_m, const sweep_list& errors, std::size_t last) {
    if (last == 0)
        return 0.0;
    sweep_list xs;
    sweep_list ys;
    for (std::size_t i = 0; i <= last; ++i) {
        xs.push(log2_m[i]);
        ys.push(log2_of(magnitude(errors[i])));
    }
    return -slope(xs, ys);
}

inline void put_hex(explore_output& out, std::uint64_t bits, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out.put("0123456789abcdef"[(bits >> shift) & 0xFu]);
}

inline void put_name(explore_output& out, const char* name) {
    out.put(' ');
    out.put(name);
    out.put('=');
}

inline void put_field(explore_output& out, const char* name, float x) {
    put_name(out, name);
    put_hex(out, bits_of(x), 8);
}

inline void put_field(explore_output& out, const char* name, double x) {
    put_name(out, name);
    put_hex(out, bits_of(x), 16);
}

inline void put_field(explore_output& out, const char* name, long n) {
    put_name(out, name);
    if (n < 0) {
        out.put('-');
        n = -n;
    }
    char digits[20];
    for (const char* d = integer_digits_before(digits + sizeof digits, static_cast<std::uint64_t>(n));
         d != digits + sizeof digits; ++d)
        out.put(*d);
}

// The result of a method beside its exact value: " x=S exact=D error=D".
inline void put_result(explore_output& out, const char* name, float x, double exact) {
    put_field(out, name, x);
    put_field(out, "exact", exact);
    put_field(out, "error", wide(x) - exact);
}

}  // namespace explore_detail

// Writes the section's numbers for p (explore_refusal(p) == nullptr) to
// out, in the lines that the header describes. The routines write their records (the grid's
// abscissa, the halving's rule) through the console as in the programs.
inline void explore_text(const explore_parameters& p, explore_output& out) {
    using namespace explore_detail;
    out.put("explore");
    put_field(out, "k", static_cast<long>(p.k));
    put_field(out, "n", static_cast<long>(p.n));
    put_field(out, "m", static_cast<long>(p.m));
    put_field(out, "eps", p.eps);
    out.put('\n');

    const float left_end = 0.0f;
    const int k = p.k;
    const double minimiser = exact_minimiser(k);

    long grid_calls = 0;
    float xmin;
    grid_min(left_end, k, tracked_func{&grid_calls, nullptr}, p.n, xmin);
    out.put("grid");
    put_result(out, "x", xmin, minimiser);
    put_field(out, "calls", grid_calls);
    out.put('\n');

    const double integral = exact_integral(xmin, k);
    long s1_calls = 0;
    long s2_calls = 0;
    float s1;
    float s2;
    simpson(left_end, xmin, k, p.m, tracked_func{&s1_calls, nullptr}, s1);
    const int twice_m = 2 * p.m;
    simpson(left_end, xmin, k, twice_m, tracked_func{&s2_calls, nullptr}, s2);
    const float r = runge(s1, s2);
    const auto put_simpson = [&](int subintervals, float s, long calls) {
        out.put("simpson");
        put_field(out, "m", static_cast<long>(subintervals));
        put_result(out, "s", s, integral);
        put_field(out, "calls", calls);
        out.put('\n');
    };
    put_simpson(p.m, s1, s1_calls);
    put_simpson(twice_m, s2, s2_calls);
    out.put("runge");
    put_result(out, "r", r, integral);
    put_field(out, "calls", s1_calls + s2_calls);
    out.put('\n');

    probe_list probes;
    long halving_calls = 0;
    const int direction = -1;
    const float t = dichotomy(tracked_func{&halving_calls, &probes}, left_end, k, p.eps, direction, k);
    out.put("halving");
    put_result(out, "x", t, minimiser);
    put_field(out, "calls", halving_calls);
    put_field(out, "passes", halving_calls / 2);
    out.put('\n');
    // Each pass calls f at its right probe, then at its left one.
    for (std::size_t i = 0; i + 1 < probes.size(); i += 2) {
        const float right = probes[i];
        const float left = probes[i + 1];
        const double width = wide(right) - wide(left);
        const double sum = wide(right) + wide(left);
        const double middle = sum / 2.0;
        out.put("pass");
        put_field(out, "i", static_cast<long>(i / 2 + 1));
        put_field(out, "left", left);
        put_field(out, "right", right);
        put_field(out, "width", width);
        put_field(out, "distance", middle - minimiser);
        out.put('\n');
    }

    // Simpson's rule for 2, 4, ... 2 * explore_sweep_max subintervals.
    long sweep_calls = 0;
    int sweep_m[sweep_points];
    float sweep_s[sweep_points];
    sweep_list log2_m;
    for (std::size_t i = 0; i < sweep_points; ++i) {
        sweep_m[i] = 2 << i;
        simpson(left_end, xmin, k, sweep_m[i], tracked_func{&sweep_calls, nullptr}, sweep_s[i]);
        log2_m.push(static_cast<double>(i + 1));
    }
    sweep_list simpson_errors;
    sweep_list runge_errors;
    for (std::size_t i = 0; i + 1 < sweep_points; ++i) {
        const float refined = runge(sweep_s[i], sweep_s[i + 1]);
        simpson_errors.push(wide(sweep_s[i]) - integral);
        runge_errors.push(wide(refined) - integral);
        out.put("sweep");
        put_field(out, "m", static_cast<long>(sweep_m[i]));
        put_field(out, "s", sweep_s[i]);
        put_field(out, "error", simpson_errors[i]);
        put_field(out, "r", refined);
        put_field(out, "r-error", runge_errors[i]);
        out.put('\n');
    }

    const std::size_t simpson_last = falling_run(simpson_errors);
    const std::size_t runge_last = falling_run(runge_errors);
    out.put("order");
    put_field(out, "simpson", order_of(log2_m, simpson_errors, simpson_last));
    put_field(out, "runge", order_of(log2_m, runge_errors, runge_last));
    put_field(out, "from", static_cast<long>(sweep_m[0]));
    put_field(out, "to", static_cast<long>(sweep_m[simpson_last]));
    put_field(out, "runge-to", static_cast<long>(sweep_m[runge_last]));
    put_field(out, "assumed", 4L);
    out.put('\n');

    // The floor: from the first point past the fit on, the smallest and the
    // largest |error|; none if the fit reaches the sweep's end.
    const std::size_t floor_from = simpson_last + 1;
    double low = 0.0;
    double high = 0.0;
    for (std::size_t i = floor_from; i < simpson_errors.size(); ++i) {
        const double e = magnitude(simpson_errors[i]);
        if (i == floor_from || e < low)
            low = e;
        if (e > high)
            high = e;
    }
    // Half the spacing of singles at the exact integral's single.
    const float integral_single = static_cast<float>(integral);
    const float above = real_from_bits((bits_of(integral_single) & 0x7FFFFFFFu) + 1u);
    const double spacing = wide(above) - magnitude(wide(integral_single));
    out.put("floor");
    put_field(out, "from", floor_from < simpson_errors.size() ? static_cast<long>(sweep_m[floor_from]) : 0L);
    put_field(out, "low", low);
    put_field(out, "high", high);
    put_field(out, "unit", spacing / 2.0);
    out.put('\n');
    out.put("end\n");
}
