// A sine worked by rotation instead of a library call a sample: started from the library's sine and cosine of
// an angle, each step turns the pair by a fixed angle, which takes four multiplications. Rounding adds a few
// units of the last place a step, so a run is started again from the library every so often (the reverb
// starts one every 64 samples: its error then stays below 1e-14, see the tests).
#pragma once

#include <cmath>

namespace vesk::tolvane
{
class SineRecurrence
{
public:
    // The step's own sine and cosine, worked out again only when the step changes.
    void setStep (double stepAngle) noexcept
    {
        if (stepAngle == step)
            return;

        step = stepAngle;
        stepSin = std::sin (stepAngle);
        stepCos = std::cos (stepAngle);
    }

    void start (double angle) noexcept
    {
        sine = std::sin (angle);
        cosine = std::cos (angle);
    }

    double value() const noexcept { return sine; }

    void advance() noexcept
    {
        const double s = sine * stepCos + cosine * stepSin;
        cosine = cosine * stepCos - sine * stepSin;
        sine = s;
    }

private:
    double step = 0.0, stepSin = 0.0, stepCos = 1.0;
    double sine = 0.0, cosine = 1.0;
};
}
