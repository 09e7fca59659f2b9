/*
 * Renders audio for the host: loaded sounds or the live input ring feed streams of drops, whose
 * mix passes through color, echo, space and the mixer, then a soft clip into the host's buffer.
 * prepare sizes the buffers, ends in reset and has to run before process. Each process call takes
 * over new sounds, fixes its settings in a Piece and renders chunk by chunk. It only tries the
 * thread and display locks, so it goes on with old copies, or skips the display, rather than wait.
 */
#include "engine/Engine.h"

#include "engine/effects/SoftClip.h"
#include "engine/params/ParamTable.h"
#include "engine/sounds/NearestThread.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane
{
namespace
{
    // A choice or mode value as a whole number; a value that is not finite counts as 0.
    float finiteOrZero (float value) noexcept
    {
        return std::isfinite (value) ? value : 0.0f;
    }

    // Floor rounds down for negatives too, so -0.25 becomes 0.75.
    double fractionOf (double value) noexcept
    {
        return value - std::floor (value);
    }
}

Engine::Engine() = default;

// Waits for the lock and returns a shared pointer, so the sound outlives a swap of its slot while
// the caller holds it. Slots out of range give an empty pointer.
std::shared_ptr<const Sample> Engine::threadSound (int slot) const
{
    if (slot < 0 || slot >= numThreads)
        return {};

    const juce::SpinLock::ScopedLockType lock (threadLock);
    return threads[(size_t) slot];
}

void Engine::prepare (double newSampleRate, int /*blockSize: the engine works in chunks of its own*/)
{
    sampleRate = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : 48000.0;

    // The floor of 1024 frames gives each of the 512 overview bins at least two frames, whatever
    // the rate.
    liveLength = std::max (1024, (int) (sampleRate * liveSeconds));
    liveLeft.assign ((size_t) liveLength, 0.0f);
    liveRight.assign ((size_t) liveLength, 0.0f);

    // Sixty seconds, capped at sixty seconds of 96 kHz.
    const int recordFrames = sampleRate > 96000.0 ? 5760000 : (int) (60.0 * sampleRate);
    // At 192 kHz the cap of 5760000 frames leaves room for 30 seconds.
    recordLeft.assign ((size_t) recordFrames, 0.0f);
    recordRight.assign ((size_t) recordFrames, 0.0f);

    // The buffers were just made afresh: a take in progress or waiting would claim frames they no longer hold.
    recordState.store (recordIdle);
    recordLength.store (0);
    recordLevel = 0.0f;

    for (auto* working : { &mixLeft, &mixRight, &echoWetLeft, &echoWetRight,
                           &inputLeft, &inputRight, &spaceInLeft, &spaceInRight })
        working->assign ((size_t) chunkSize, 0.0f);

    drops.prepare (sampleRate);
    mixer.prepare (sampleRate);
    color.prepare (sampleRate, chunkSize);
    echo.prepare (sampleRate, chunkSize);
    space.prepare (sampleRate, chunkSize);

    reset();
}

// Runs in the middle of rendering too, when finishChunk meets a sample that is not finite, so it
// refills the existing buffers rather than sizing them. The beat clock, the freeze fade, the
// thread sounds and the recording state are left as they are.
void Engine::reset()
{
    drops.reset();

    std::fill (liveLeft.begin(), liveLeft.end(), 0.0f);
    std::fill (liveRight.begin(), liveRight.end(), 0.0f);
    liveWrite = 0;
    liveOverview.fill (0.0f);
    liveCount = 0;

    voices.fill (Stream {});
    freeStream = Stream {};
    freeLevel = 0.0f;

    color.reset();
    echo.reset();
    mixer.reset();
    space.reset();

    lastGridStep = std::numeric_limits<std::int64_t>::min();
    scanOffset = 0.0;

    auditionFading.reset();
    auditionPlaying.reset();

    outputLevel = 0.0f;
    inputLevel = 0.0f;
}

void Engine::process (const ParamValues& values, juce::AudioBuffer<float>& buffer, const Transport& transport) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = std::min (2, buffer.getNumChannels());

    if (numSamples <= 0 || numChannels <= 0)
        return;

    // The hand-over comes before preparePiece, which reads the current sound from the audio side's
    // own copies.
    takeOverFromMessageThread();
    runRecordCommand();

    Piece piece = preparePiece (values, transport);

    StreamSchedule::Piece timing;
    timing.sampleRate = sampleRate;
    timing.bpm = piece.bpm;
    timing.hasSource = piece.hasSource;
    timing.live = piece.live;
    timing.hasPosition = piece.hasPosition;
    timing.playing = piece.playing;
    schedule = StreamSchedule::compute (values, timing);
    piece.dropSettings = DropRenderer::Settings::from (values, bend, schedule.dropRate);

    float* left = buffer.getWritePointer (0);
    float* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;
    double beat = piece.startBeat;

    // The working buffers hold chunkSize frames, so a longer host block is cut into pieces of at
    // most that size.
    for (int done = 0; done < numSamples; done += chunkSize)
    {
        const int chunk = std::min (chunkSize, numSamples - done);
        renderChunk (values, piece, left + done, right != nullptr ? right + done : nullptr, numChannels, chunk, beat);
    }

    // Following a host keeps the clock at its position, so it goes on from there when the host stops.
    clock = piece.startBeat + (double) numSamples * piece.beatsPerSample;

    // The views read the display a few dozen times a second, and filling it costs what rendering several samples
    // does: a call of only a few samples leaves it to a later one, once a piece's worth has been rendered.
    unpublished = std::min (unpublished + numSamples, publishEvery);

    // publishDisplay zeroes the count once it has the lock. When a reader holds the lock the count
    // stays at the limit, so the next call tries again, however short it is.
    if (unpublished >= publishEvery)
        publishDisplay (values, piece);
}

void Engine::setSkipsSilence (bool shouldSkip) noexcept
{
    color.setSkipsSilence (shouldSkip);
    echo.setSkipsSilence (shouldSkip);
    space.setSkipsSilence (shouldSkip);
}

Engine::Piece Engine::preparePiece (const ParamValues& values, const Transport& transport) const noexcept
{
    Piece piece;

    piece.currentThread = nearestLoadedThread (values[param::thread], numThreads,
                                               [this] (int slot) { return isLoadedSlot (slot); });

    piece.live = wholeNumberOf (values[param::source]) == 1;
    piece.hasSource = piece.live || piece.currentThread >= 0;

    if (piece.live)
    {
        piece.sourceLength = (double) liveLength;
    }
    else if (piece.currentThread >= 0)
    {
        const Sample& sample = *audioThreads[(size_t) piece.currentThread];
        const double rate = sample.sampleRate > 0.0 ? sample.sampleRate : sampleRate;
        // Length in engine samples, not file frames: 44100 frames recorded at 44.1 kHz count as
        // 48000 in a 48 kHz engine.
        piece.sourceLength = (double) sample.numFrames() * sampleRate / rate;
    }

    // A host that hands over a tempo or position that is not a number gets treated as giving none.
    piece.hasPosition = transport.hasPosition && std::isfinite (transport.ppqPosition);
    piece.playing = transport.playing && piece.hasPosition;
    piece.bpm = (std::isfinite (transport.bpm) && transport.bpm > 1.0) ? transport.bpm : 120.0;
    piece.beatsPerSample = piece.bpm / 60.0 / sampleRate;
    piece.following = piece.hasPosition && piece.playing;
    // While the host stands still or gives no position, the engine's own clock goes on from where
    // the last call ended.
    piece.startBeat = piece.following ? transport.ppqPosition : clock;

    piece.frozen = isToggleOn (values[param::freeze]);
    piece.freezeStep = (float) ((piece.frozen ? 1.0 : -1.0) / (0.25 * sampleRate)); // a full swing takes 250 ms
    piece.position = values[param::position];
    piece.scan = values[param::scan];
    return piece;
}

void Engine::takeOverFromMessageThread() noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (threadLock);

    // When the message side holds the lock, this piece plays on with the copies of the last hand-over.
    if (! lock.isLocked())
        return;

    for (int slot = 0; slot < numThreads; ++slot)
    {
        auto& copy = audioThreads[(size_t) slot];

        if (copy == threads[(size_t) slot])
            continue;

        copy = threads[(size_t) slot];
        drops.endDropsOf (slot);
    }

    if (auditionChanged)
    {
        // The playing audition moves to the fading place, with its position, before the new one
        // overwrites it, so it can fade from where it was. One still fading at that moment is
        // dropped. An empty new audition leaves just the old one to fade.
        auditionFading = std::move (auditionPlaying);
        fadingPosition = auditionPosition;
        auditionPlaying = audition;
        auditionPosition = 0.0;
        auditionFade = 0.0f;
        auditionChanged = false;
    }
}

void Engine::renderChunk (const ParamValues& values, const Piece& piece, float* left, float* right, int numChannels,
                          int numSamples, double& beat) noexcept
{
    float inputPeak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        // The host's buffer is both input and output, so the input is copied aside before
        // finishChunk overwrites it. Values that are not finite become 0 here, which keeps them
        // out of the ring; with one channel the right side repeats the left.
        const float inL = finiteOrZero (left[i]);
        const float inR = right != nullptr ? finiteOrZero (right[i]) : inL;
        inputLeft[(size_t) i] = inL;
        inputRight[(size_t) i] = inR;

        freezeFade = std::clamp (freezeFade + piece.freezeStep, 0.0f, 1.0f);

        // While frozen the ring keeps its content and the read position stands still.
        if (! piece.frozen)
        {
            writeLive (inL, inR);
            // A scan of 1 crosses the source once in its own length: with 48000 samples each step
            // is 1/48000. Taking off the floor wraps the offset into 0 to 1 for a negative scan as
            // well.
            scanOffset += (double) piece.scan / piece.sourceLength;
            scanOffset -= std::floor (scanOffset);
        }

        runStreams (values, piece, i, beat);

        inputPeak = std::max ({ inputPeak, std::abs (inL), std::abs (inR) });
        beat += piece.beatsPerSample;
    }

    // Rises at once and falls by a tenth per chunk: after ten silent chunks about 35 % is left.
    inputLevel = std::max (inputLevel * 0.9f, inputPeak);

    std::fill_n (mixLeft.begin(), numSamples, 0.0f);
    std::fill_n (mixRight.begin(), numSamples, 0.0f);

    renderDrops (numSamples);
    color.process (Color::Settings::from (values), StereoBlock::inPlace (mixLeft.data(), mixRight.data(), numSamples));

    runEffects (values, piece, numSamples);

    mixer.beginChunk (Mixer::Settings::from (values));
    finishChunk (left, right, numChannels, numSamples);
}

// The mix buffers stay the dry part until the end, where the wet signal is added to them. With
// both effects off they pass through untouched.
void Engine::runEffects (const ParamValues& values, const Piece& piece, int numSamples) noexcept
{
    const bool echoOn = isToggleOn (values[param::echoOn]);
    const bool spaceOn = isToggleOn (values[param::spaceOn]);

    if (! echoOn && ! spaceOn)
    {
        // Cleared here as well, because the early return skips the update below and the next
        // switch-on would otherwise miss its reset.
        echoWasOn = false;
        spaceWasOn = false;
        return;
    }

    // No earlier repeat ever returns after ECHO was off.
    if (echoOn && ! echoWasOn)
        echo.reset();

    if (spaceOn && ! spaceWasOn)
        space.reset();

    echoWasOn = echoOn;
    spaceWasOn = spaceOn;

    // Echo adds to these buffers, and with echo off the sum for space still reads them, so repeats
    // of the last chunk have to be gone first.
    std::fill_n (echoWetLeft.begin(), numSamples, 0.0f);
    std::fill_n (echoWetRight.begin(), numSamples, 0.0f);

    if (echoOn)
    {
        const double beats = getEchoTimeBeats (wholeNumberOf (values[param::echoTime]));
        echo.process (Echo::Settings::from (values, beats, piece.bpm),
                      { mixLeft.data(), mixRight.data(), echoWetLeft.data(), echoWetRight.data(), numSamples });
    }

    if (spaceOn)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            spaceInLeft[(size_t) i] = mixLeft[(size_t) i] + echoWetLeft[(size_t) i];
            spaceInRight[(size_t) i] = mixRight[(size_t) i] + echoWetRight[(size_t) i];
        }

        space.process (SpaceReverb::Params::from (values), { spaceInLeft.data(), spaceInRight.data(),
                                                             echoWetLeft.data(), echoWetRight.data(), numSamples });
    }

    for (int i = 0; i < numSamples; ++i)
    {
        mixLeft[(size_t) i] += echoWetLeft[(size_t) i];
        mixRight[(size_t) i] += echoWetRight[(size_t) i];
    }
}

void Engine::finishChunk (float* left, float* right, int numChannels, int numSamples) noexcept
{
    float outputPeak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto mixed = mixer.process (mixLeft[(size_t) i], mixRight[(size_t) i],
                                          inputLeft[(size_t) i], inputRight[(size_t) i]);
        float auditionL = 0.0f, auditionR = 0.0f;

        if (auditionPlaying != nullptr || auditionFading != nullptr)
            nextAuditionSample (auditionL, auditionR);

        float outL = mixed.left + 0.8f * auditionL;
        float outR = mixed.right + 0.8f * auditionR;

        // Recording takes the input, and the audition before its 0.8 gain and the soft clip.
        recordSample (inputLeft[(size_t) i], inputRight[(size_t) i], auditionL, auditionR);

        outL = softClip (outL);
        outR = softClip (outR);

        if (! std::isfinite (outL) || ! std::isfinite (outR))
        {
            // A bad value held in a filter or delay line could circulate from sample to sample, so
            // the whole rendering state is cleared. The loop then goes on with silence in the mix;
            // the input copies were made finite on entry and stay.
            reset();
            outL = outR = 0.0f;

            // What is left of the chunk was rendered from the state just thrown away.
            std::fill (mixLeft.begin() + i + 1, mixLeft.begin() + numSamples, 0.0f);
            std::fill (mixRight.begin() + i + 1, mixRight.begin() + numSamples, 0.0f);
        }

        if (numChannels >= 2)
        {
            left[i] = outL;
            right[i] = outR;
        }
        else
        {
            left[i] = (outL + outR) * 0.5f;
        }

        outputPeak = std::max ({ outputPeak, std::abs (outL), std::abs (outR) });
    }

    outputLevel = std::max (outputLevel * 0.9f, outputPeak);
}

void Engine::writeLive (float inL, float inR) noexcept
{
    const int write = liveWrite;
    liveLeft[(size_t) write] = inL;
    liveRight[(size_t) write] = inR;

    // A bin starts afresh when the write head enters it. Testing for "write is a multiple of the bin width"
    // instead would miss the entry into every bin whose start the width does not land on, whenever 512 does
    // not divide the ring (any 44.1 kHz family rate).
    const auto binOf = [this] (int frame) noexcept
    {
        // Formed in 64 bits, because with 512 bins a frame index from 4194304 up would overflow
        // int.
        return (int) ((std::int64_t) frame * overviewBins / liveLength);
    };

    const int bin = binOf (write);
    // At frame 0 the frame before is the last of the ring, so bin 0 too starts afresh on each lap.
    const int previousBin = binOf (write > 0 ? write - 1 : liveLength - 1);
    const float peak = std::max (std::abs (inL), std::abs (inR));
    auto& stored = liveOverview[(size_t) bin];
    stored = bin != previousBin ? peak : std::max (stored, peak);

    liveWrite = write + 1 < liveLength ? write + 1 : 0;
    ++liveCount;
}

void Engine::publishDisplay (const ParamValues& values, const Piece& piece) noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (displayLock);

    // A reader is copying: this piece publishes nothing.
    if (! lock.isLocked())
        return;

    unpublished = 0;

    fillDots();

    display.liveOverview = liveOverview;
    display.liveHead = (float) liveWrite / (float) liveLength;
    display.position = (float) fractionOf ((double) piece.position + scanOffset);
    display.spray = values[param::spray];
    // Size is in milliseconds: 100 at 48 kHz is 4800 samples, shown as 0.1 of a one-second source.
    // The floor of 1 avoids a division by zero.
    display.size = (float) ((double) values[param::size] * 0.001 * sampleRate / std::max (1.0, piece.sourceLength));
    display.freeze = freezeFade;
    display.outputLevel = outputLevel;
    display.inputLevel = inputLevel;
    // Log scale over two decades: 200 gives 0, 2000 gives 0.5 and 20000 gives 1, which is also
    // what color off shows.
    display.tone = isToggleOn (values[param::colorOn])
                       ? (float) (std::log ((double) values[param::tone] / 200.0) / std::log (100.0))
                       : 1.0f;
    display.live = piece.live ? 1 : 0;
    display.voices = (int) std::count_if (voices.begin(), voices.end(),
                                          [] (const Stream& voice) { return voice.state != Stream::idle; });
    display.drops = drops.numActive();
    display.sounding = isToggleOn (values[param::keysOn]) ? display.voices > 0 : freeLevel > 0.0f;
    display.hasSource = piece.hasSource;
    display.seconds = piece.sourceLength / sampleRate;
    display.thread = values[param::thread];

    for (int slot = 0; slot < numThreads; ++slot)
        display.loaded[(size_t) slot] = isLoadedSlot (slot);

    display.recordState = recordState.load (std::memory_order_relaxed);
    display.recordSeconds = (float) ((double) recordLength.load (std::memory_order_relaxed) / sampleRate);
    display.recordLevel = recordLevel;
    display.auditioning = auditionPlaying != nullptr;
    display.spawned = drops.numSpawned();
}
}
