/*
 * Holds the queue's code that needs no template: the underflow error, and the in-place
 * interpolation that Resample calls once it has moved the values to the front and reserved m
 * positions.
 */
#include "core/ZuArrayQueue.h"

#include "core/ZuException.h"

#include <cmath>

void ZuArrayQueueUnderflow() { ZuRaise(ZuException::Failure, "Not enough data in the queue."); }

void ZuStretchLinear(float* values, int32_t n, int32_t m) noexcept {
    if (m < 2 || m == n || n <= 0) return;
    if (n == 1) {
        for (int32_t i = 1; i < m; ++i) values[i] = values[0];
        return;
    }
    const double step = static_cast<double>(n - 1) / static_cast<double>(m - 1);
    auto at = [values, step](int32_t i) {
        double p = i * step;
        double whole = std::floor(p);
        int32_t k = static_cast<int32_t>(whole);
        double f = p - whole;
        return static_cast<float>((1.0 - f) * values[k] + f * values[k + 1]);
    };
    const float last = values[n - 1];
    if (n > m) {
        // Shrinking: each source lies at or above the position written.
        for (int32_t i = 1; i <= m - 2; ++i) values[i] = at(i);
        values[m - 1] = last;
    } else {
        // Stretching: each source lies at or below the position written.
        values[m - 1] = last;
        // Runs downwards so that sources are read before they are overwritten: n = 3, m = 5 gives
        // step 0.5, and position 3 averages values[1] and values[2].
        for (int32_t i = m - 2; i >= 1; --i) values[i] = at(i);
    }
}
