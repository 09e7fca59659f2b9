// The audition: a sound of the map mixed over the output once, with a 15 ms crossfade between two sounds.
#include "engine/Engine.h"

#include <algorithm>

namespace vesk::tolvane
{
namespace
{
    // One frame of a sound at a fractional position, both sides (a mono sound reads its one channel twice);
    // silence outside the frames that have a neighbour to interpolate towards.
    void readFrame (const Sample& sound, double position, float& left, float& right) noexcept
    {
        const int frames = sound.numFrames();
        const int channels = sound.audio.getNumChannels();
        const int k = (int) position;

        if (channels <= 0 || position < 0.0 || k + 1 >= frames)
        {
            left = right = 0.0f;
            return;
        }

        const float fraction = (float) (position - (double) k);
        const float* first = sound.audio.getReadPointer (0);
        const float* second = sound.audio.getReadPointer (channels > 1 ? 1 : 0);
        left = first[k] + (first[k + 1] - first[k]) * fraction;
        right = second[k] + (second[k + 1] - second[k]) * fraction;
    }

    double stepOf (const Sample& sound, double engineRate) noexcept
    {
        return sound.sampleRate > 0.0 ? sound.sampleRate / engineRate : 1.0;
    }
}

void Engine::nextAuditionSample (float& left, float& right) noexcept
{
    auditionFade = std::min (1.0f, auditionFade + (float) (1.0 / (0.015 * sampleRate)));
    left = right = 0.0f;

    if (auditionPlaying != nullptr)
    {
        float l, r;
        readFrame (*auditionPlaying, auditionPosition, l, r);
        left += l * auditionFade;
        right += r * auditionFade;

        auditionPosition += stepOf (*auditionPlaying, sampleRate);

        // An audition plays once and stops by itself.
        if (auditionPosition >= (double) auditionPlaying->numFrames())
            auditionPlaying.reset();
    }

    if (auditionFading != nullptr)
    {
        float l, r;
        readFrame (*auditionFading, fadingPosition, l, r);
        left += l * (1.0f - auditionFade);
        right += r * (1.0f - auditionFade);

        fadingPosition += stepOf (*auditionFading, sampleRate);

        if (auditionFade >= 1.0f || fadingPosition >= (double) auditionFading->numFrames())
            auditionFading.reset();
    }
}
}
