// The VST3's bypass switch, held by the processor rather than by the framework's
// VST3 wrapper.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vesk::tolvane
{
// When the processor offers no bypass of its own, the framework's VST3 wrapper
// makes one and keeps its value in a trailer it appends to every saved state. On
// restore it trusts that trailer's size field and parses what it points at before
// the processor is asked: one damaged field there ends the host's process. It
// parses the trailer only when the processor has no bypass, so the VST3 gets this
// one: the same switch to its host, "Bypass" under the same host id, outside the
// 79 parameters and their state. The processor honours it in its audio block and
// keeps its value in its own state.
//
// The LV2 and the standalone app get none (null). The LV2 wrapper, which appends no
// trailer, would otherwise set the processor's bypass from the host's "enabled"
// port on the audio thread at every block, where it now passes a disabled block
// over itself; the app has no host to bypass it.
std::unique_ptr<juce::AudioProcessorParameter> makeHostBypass (juce::AudioProcessor::WrapperType wrapper);

// The bypass's id. The VST3 wrapper gives the host a parameter of the processor's
// under the hash of its id (juce::String::hashCode), and its own bypass under the
// fixed id 'byps' (0x62797073): this id hashes to that number, so sessions that
// automate the bypass find it as before.
inline constexpr const char* hostBypassId = "bypass_xhbfkwj";
}
