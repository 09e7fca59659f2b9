// The audio block: parameter values, MIDI, the host's transport, the crossing and
// the LFOs, then the engine in pieces of at most 64 samples.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/LfoShapes.h"
#include "engine/params/ParamTable.h"
#include "processor/KeysMidi.h"
#include "processor/MidiFilter.h"

#include <algorithm>
#include <cmath>

using namespace vesk::tolvane;

namespace
{
// Pieces this short bound the time resolution of the LFOs and of note events.
constexpr int pieceLength = 64;

// Position changes up to this size do not count as a move.
constexpr float positionEpsilon = 0.00001f;
// About -80 dBFS: the peak has to exceed this before inputHeard is set.
constexpr float inputThreshold = 0.0001f;
// Multiplied by 1, 2 and 3 for the LFOs, so each hands lfoValue a number of its own.
constexpr int lfoSeedStep = 7919;
}

// Reads the parameters once, filters the MIDI and takes its controllers, then feeds the engine
// piece by piece with values, transport and the notes due in each piece. The LFOs start afresh in
// every piece from the values that stood after crossShores, so they have to stay behind it.
void VeskTolvaneProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    // The load comes first so that later blocks only read the shared atomic instead of writing it
    // every time.
    if (! hostHasPlayed.load (std::memory_order_relaxed))
        hostHasPlayed.store (true, std::memory_order_relaxed);

    // Bypassed, the block passes over as the framework's VST3 wrapper passed it
    // while the bypass was its own.
    if (hostBypass != nullptr && hostBypass->getValue() >= 0.5f)
    {
        // Nothing below runs for a bypassed block, so the stores to heardValues and lastBlockMs at
        // the end are not reached.
        processBlockBypassed (buffer, midi);
        return;
    }

    for (size_t row = 0; row < values.size(); ++row)
    {
        const float value = raw[row]->load (std::memory_order_relaxed);
        // A NaN or infinite parameter value is replaced by the row's default before anything
        // computes with it.
        values[row] = std::isfinite (value) ? value : getParamSpec ((int) row).defaultValue;
    }

    // The filter has to run first: takeControllers and the note loop below both read the buffer it
    // leaves.
    filterMidi (midi, midiScratch, midiChannel.load(), programChange.load());
    takeControllers (midi);

    if (std::abs (values[param::position] - lastPosition) > positionEpsilon)
    {
        // With a negative lastPosition the new value is only remembered and scanOffset is left as
        // it is.
        if (lastPosition >= 0.0f)
            engine.scanOffset = 0.0;

        lastPosition = values[param::position];
    }

    const bool standalone = wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    const auto time = readBlockTime (standalone);
    const bool useHost = ! standalone && time.playing && time.hasPpq;

    // ==== pad engine: host time ====
    padEngine->hostBpm.store (time.bpmStep, std::memory_order_relaxed);
    padEngine->hostPpq.store (time.ppq, std::memory_order_relaxed);
    padEngine->hostPlaying.store (useHost, std::memory_order_relaxed);
    // ==== end pad engine: host time ====

    const int numSamples = buffer.getNumSamples();
    crossShores (numSamples, time.bpm, useHost, time.ppq);

    prepareInput (buffer);

    // With all three LFOs off, applyLfos is skipped, and with it the stores to lfoValues.
    const bool anyLfo = isToggleOn (values[param::lfo1On])
                        || isToggleOn (values[param::lfo1On + param::lfoStride])
                        || isToggleOn (values[param::lfo1On + 2 * param::lfoStride]);

    // A playing host sets the beat anew in each block, so rounding from the steps in the loop
    // cannot build up. While the host is stopped, the beat keeps its last value here.
    if (! standalone && time.playing)
        beatPosition = time.ppq;

    // Every duration uses the engine's rate, which is never 0 (a host that gives
    // none gets the engine's default).
    const double rate = engine.sampleRate;
    const ParamValues base = values;
    auto nextEvent = midi.cbegin();
    const auto lastEvent = midi.cend();

    // A block of 150 samples runs as pieces of 64, 64 and 22.
    for (int offset = 0; offset < numSamples; offset += pieceLength)
    {
        const int length = std::min (pieceLength, numSamples - offset);
        // applyLfos writes only rows with an offset other than 0, so without this reset a row
        // would keep the previous piece's modulation when its offset returns to 0.
        values = base;

        if (anyLfo)
            applyLfos (base, time.beatsPerBar);

        // Refers to the host's own channel memory from offset on, so the engine's output needs no
        // copying back.
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset, length);

        Transport transport;
        transport.hasPosition = ! standalone;
        transport.playing = time.playing;
        transport.bpm = time.bpm;
        // The position at the start of the piece. At 120 BPM and 48000 Hz, an offset of 64 adds 64
        // * 120 / 60 / 48000, about 0.0027 beats.
        transport.ppqPosition = time.ppq + offset * time.bpmStep / 60.0 / rate;
        transport.beatsPerBar = time.beatsPerBar;

        // The iterator runs on across pieces, relying on the buffer's order by sample. An event at
        // sample 70 is played before the piece 64..127 is rendered, so it sounds from that piece's
        // start.
        for (; nextEvent != lastEvent; ++nextEvent)
        {
            const auto event = *nextEvent;

            if (event.samplePosition >= offset + length)
                break;

            if (event.samplePosition >= offset)
                playKeysEvent (engine, event.data, event.numBytes);
        }

        engine.process (values, piece, transport);

        // Moved on only after the piece is rendered, so its LFOs used the beat at its start. The
        // standalone app follows the engine's clock instead.
        if (! standalone && time.playing)
            beatPosition += length * time.bpmStep / 60.0 / rate;
        else if (standalone)
            beatPosition = engine.clock;
    }

    // These are the last piece's values, LFO offsets included.
    for (size_t row = 0; row < values.size(); ++row)
        heardValues[row].store (values[row], std::memory_order_relaxed);

    lastBlockMs.store (juce::Time::getMillisecondCounter(), std::memory_order_relaxed);
    // Emptied so that the incoming events are not handed back to the host as MIDI output.
    midi.clear();
}

// Whatever the play head does not supply keeps the default that BlockTime gives it.
VeskTolvaneProcessor::BlockTime VeskTolvaneProcessor::readBlockTime (bool standalone) const noexcept
{
    BlockTime time;

    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            // A host's tempo or position that is not a number counts as none.
            if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm))
                time.bpm = *bpm;

            if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
            {
                time.ppq = *ppq;
                time.hasPpq = true;
            }

            // Only the numerator counts, so 6/8 gives 6; the floor of 1 keeps a bar from having no
            // beats.
            if (const auto signature = position->getTimeSignature())
                time.beatsPerBar = std::max (1, signature->numerator);

            time.playing = position->getIsPlaying();
        }
    }

    // The standalone app's tempo parameter replaces any tempo read from a play head above.
    if (standalone)
        time.bpm = values[param::tempo];

    // bpm stays as given, while bpmStep, which moves positions forward, falls back to 120 for
    // tempos of 1 or less.
    time.bpmStep = time.bpm > 1.0 ? time.bpm : 120.0;
    return time;
}

void VeskTolvaneProcessor::takeControllers (const juce::MidiBuffer& midi) noexcept
{
    for (const auto event : midi)
    {
        if (event.numBytes < 2)
            continue;

        const int status = event.data[0];
        // The high four bits hold the message kind and the low four the channel from 0, so 0xB2 is
        // a controller on channel 3.
        const int kind = status & 0xF0;

        if (kind == 0xC0 && status < 0xF0)
            midiMap->noteProgram (event.data[1] & 0x7F);
        else if (kind == 0xB0 && event.numBytes >= 3)
            midiMap->handleController ((status & 0x0F) + 1, event.data[1] & 0x7F, event.data[2] & 0x7F);
    }
}

void VeskTolvaneProcessor::prepareInput (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    const int numInputs = std::min (getTotalNumInputChannels(), numChannels);

    // Channels without an input may arrive with leftover samples, so they are silenced.
    for (int channel = numInputs; channel < numChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    for (int channel = 0; channel < numInputs; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        // Done before the peak is measured, so an infinite sample cannot set inputHeard.
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }

    if (inputHeard.load (std::memory_order_relaxed) || numChannels == 0 || buffer.hasBeenCleared())
        return;

    float peak = 0.0f;

    for (int channel = 0; channel < numChannels; ++channel)
        peak = std::max (peak, buffer.getMagnitude (channel, 0, numSamples));

    if (peak > inputThreshold)
        inputHeard.store (true, std::memory_order_relaxed);
}

void VeskTolvaneProcessor::applyLfos (const ParamValues& base, int beatsPerBar) noexcept
{
    // Offsets are gathered first, so LFOs that share a target add up before the single clamp
    // below.
    std::array<float, kNumParams> offsets {};
    const double beat = beatPosition;

    for (int k = 0; k < param::numLfos; ++k)
    {
        // Each LFO owns five rows in sequence: on, wave, rate, target and depth.
        const int first = param::lfo1On + k * param::lfoStride;
        const float on = base[(size_t) first];
        const int wave = (int) base[(size_t) first + 1];
        const int rate = std::clamp ((int) base[(size_t) first + 2], 0, 11);
        const int target = std::clamp ((int) base[(size_t) first + 3], 0, kNumLfoTargets - 1);
        const float depth = base[(size_t) first + 4];

        // At beat 6, a rate of 4 beats gives 1.5 cycles.
        const double cycles = beat / getLfoRateBeats (rate, beatsPerBar);
        const float v = lfoValue (wave, cycles, lfoSeedStep * (k + 1));
        lfoValues[(size_t) k].store (v, std::memory_order_relaxed);

        // With v at 1 and depth at 1 the offset is 0.5, half the parameter's travel.
        if (isToggleOn (on))
            offsets[(size_t) kLfoTargets[(size_t) target].row] += v * 0.5f * depth;
    }

    for (size_t row = 0; row < offsets.size(); ++row)
    {
        // Untouched rows skip the conversion to 0..1 and back, which could shift them by a
        // rounding error.
        if (offsets[row] == 0.0f)
            continue;

        const auto& parameter = *params[row];
        // Added in the normalised range, so the swing follows the parameter's skew; 0.8 + 0.5 is
        // held at 1.
        const float position = std::clamp (parameter.convertTo0to1 (base[row]) + offsets[row], 0.0f, 1.0f);
        values[row] = parameter.convertFrom0to1 (position);
    }
}
