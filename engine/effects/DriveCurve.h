// COLOR's drive curve over a run of samples: tanh (x * gain) * norm, the hyperbolic tangent worked as the C
// library's float one works it (the same float operations in the same order, so every value comes out bit for
// bit as `std::tanh` gives it), four or eight samples at a time instead of a call a sample.
#pragma once

namespace vesk::tolvane
{
// samples[i] = std::tanh (samples[i] * gain) * norm for every i below count, bit for bit.
void driveCurve (float* samples, int count, float gain, float norm) noexcept;

// The four-lane form, which processors without AVX2 run (driveCurve takes eight where it can): for tests.
void driveCurveFourLanes (float* samples, int count, float gain, float norm) noexcept;
}
