// A processor's whole state saved into a block and restored from one, as a host does.
#pragma once

#include "processor/VeskTolvaneProcessor.h"

namespace vesk::test
{
inline juce::MemoryBlock save (VeskTolvaneProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void restore (VeskTolvaneProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}
}
