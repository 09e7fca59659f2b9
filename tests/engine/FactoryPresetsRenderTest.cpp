#include "EngineFixture.h"

#include "engine/presets/FactoryPresets.h"
#include "engine/sounds/FactoryThread.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vesk::tolvane::factory_presets_render_test
{
// Every factory preset, played over the factory thread for a few seconds, makes
// a sound that is finite, audible and below clipping. Presets that wait for
// keys get a held chord; presets on the live input hear the factory thread as
// their input.
TEST (FactoryPresetsRender, EveryPresetSoundsOverTheFactoryThread)
{
    const auto thread = makeFactoryThread (48000.0);
    const float* sourceLeft = thread->audio.getReadPointer (0);
    const float* sourceRight = thread->audio.getReadPointer (1);

    constexpr int block = 512;
    constexpr int blocks = 2 * 48000 / block + 1; // just over two seconds
    constexpr int quietBlocks = 48000 / block;    // the first second lets slow attacks rise

    for (const auto& preset : getFactoryPresets())
    {
        vesk::test::EngineRig rig;
        rig.values = preset.values;
        rig.putThread (0, thread);

        if (preset.values[param::keysOn] >= 0.5f)
        {
            const int chord[] { 48, 55, 60 };
            for (int v = 0; v < 3; ++v)
            {
                auto& voice = rig.engine->voices[(size_t) v];
                voice.note = chord[v];
                voice.velocity = 0.8f;
                voice.held = true;
                voice.state = Stream::attack;
                voice.age = ++rig.engine->voiceCounter;
            }
        }

        const bool live = preset.values[param::source] >= 0.5f;
        float peak = 0.0f;
        double energy = 0.0;
        bool finite = true;

        rig.buffer.setSize (2, block);
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                if (live)
                    juce::FloatVectorOperations::copy (rig.buffer.getWritePointer (ch),
                                                       (ch == 0 ? sourceLeft : sourceRight) + b * block, block);
                else
                    rig.buffer.clear (ch, 0, block);
            }

            rig.engine->process (rig.values, rig.buffer, vesk::test::standingAlone());

            if (b < quietBlocks)
                continue;

            for (int ch = 0; ch < 2; ++ch)
            {
                const float* out = rig.buffer.getReadPointer (ch);
                for (int i = 0; i < block; ++i)
                {
                    finite = finite && std::isfinite (out[i]);
                    peak = std::max (peak, std::abs (out[i]));
                    energy += (double) out[i] * out[i];
                }
            }
        }

        const double rms = std::sqrt (energy / (2.0 * block * (blocks - quietBlocks)));
        EXPECT_TRUE (finite) << preset.name;
        EXPECT_GT (rms, 0.003) << preset.name << " is all but silent";
        EXPECT_LT (peak, 1.0f) << preset.name << " clips";
    }
}
}
