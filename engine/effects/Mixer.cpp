/*
 * Turns knob values into a filter coefficient and glide targets once per chunk, which the inline
 * process then follows sample by sample; a new rate takes effect only at the next beginChunk.
 */
#include "engine/effects/Mixer.h"

#include "engine/params/ParamTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace vesk::tolvane
{
Mixer::Settings Mixer::Settings::from (const ParamValues& values) noexcept
{
    Settings settings;
    settings.mix = values[param::mix];
    settings.dry = isToggleOn (values[param::dryOn]);
    settings.lowCut = values[param::lowCut];
    settings.width = values[param::width];
    settings.volumeDb = values[param::output];
    return settings;
}

void Mixer::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
}

void Mixer::reset() noexcept
{
    mixerMix = -1.0f;
    mixerGain = -1.0f;
    mixerWidth = -1.0f;
    lowCutLeft = 0.0f;
    lowCutRight = 0.0f;
}

void Mixer::beginChunk (const Settings& settings) noexcept
{
    constexpr double twoPi = 6.283185307179586;
    // One-pole low-pass memory, subtracted from the signal in process: 30 Hz at 48000 gives exp
    // (-0.00393), about 0.9961.
    lowCutCoefficient = (float) std::exp (-twoPi * (double) settings.lowCut / sampleRate);
    targetMix = settings.mix;
    targetGain = juce::Decibels::decibelsToGain (settings.volumeDb);
    targetWidth = settings.width;
    dry = settings.dry;

    // The mix alone marks all three smoothed values as unset, so reset must lower them together.
    if (mixerMix < 0.0f)
        snapToTargets();
}
}
