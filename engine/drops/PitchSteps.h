// Quantising a drop's random pitch offset to the note set chosen by STEPS.
#pragma once

namespace vesk::tolvane
{
enum PitchSteps : int
{
    stepsFree = 0,
    stepsSemi = 1,
    stepsOctave = 2,
    stepsFifth = 3,
    stepsMinor = 4,
    stepsPenta = 5
};

// The offset s (semitones) moved to the nearest member of the set; steps is clamped to 0..5.
// Whole numbers round halves away from zero; within a scale a tie goes to the lower note.
float quantisePitchOffset (float s, int steps) noexcept;
}
