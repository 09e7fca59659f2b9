// Row indices of the parameter table, by the parameter's id, and the value vector.
#pragma once

#include <array>

namespace vesk::tolvane
{
inline constexpr int kNumParams = 75;

// One value per row, in parameter units (never normalised).
using ParamValues = std::array<float, kNumParams>;

namespace param
{
    enum Index : int
    {
        source = 0,
        position = 1,
        scan = 2,
        spray = 3,
        size = 4,
        density = 5,
        chaos = 6,
        grid = 7,
        freeze = 8,
        pitch = 9,
        fine = 10,
        scatter = 11,
        steps = 12,
        reverse = 13,
        shape = 14,
        pan = 15,
        keysOn = 16,
        keysMode = 17,
        keysAttack = 18,
        keysRelease = 19,
        colorOn = 20,
        tone = 21,
        resonance = 22,
        drive = 23,
        bits = 24,
        echoOn = 25,
        echoType = 26,
        echoTime = 27,
        echoFeedback = 28,
        echoWow = 29,
        echoMix = 30,
        spaceOn = 31,
        spaceType = 32,
        spaceSize = 33,
        spaceDecay = 34,
        spaceMix = 35,
        mix = 36,
        dryOn = 37,
        lowCut = 38,
        width = 39,
        output = 40,
        mixLock = 41,
        ondrelOn = 42,
        ondrelPos = 43,
        ondrelRoute = 44,
        ondrelTide = 45,
        ondrelTideRate = 46,
        ondrelTideShape = 47,
        ondrelCrossing = 48,
        ondrelPad = 49,
        ondrelPadX = 50,
        ondrelPadY = 51,
        tempo = 52,
        lfo1On = 53, // LFO n owns rows lfo1On + 5 (n - 1) .. lfo1Depth + 5 (n - 1)
        lfo1Wave = 54,
        lfo1Rate = 55,
        lfo1Target = 56,
        lfo1Depth = 57,
        thread = 68,
        thread1Level = 69, // thread n's level is row thread1Level + n - 1
        weave = 74,
    };

    inline constexpr int lfoStride = 5;
    inline constexpr int numLfos = 3;
    inline constexpr int numThreads = 5;
}
}
