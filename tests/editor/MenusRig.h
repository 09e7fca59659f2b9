// An editor over a MIDI map that starts empty, and the menu rows its tests read.
#pragma once

#include "processor/MidiMap.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/MenuRows.h"
#include "tests/support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vesk::test
{
// An open editor over a MIDI map that starts and ends with no map file, with links placed by hand.
class MidiMapEditorTest : public EditorTest
{
protected:
    void SetUp() override
    {
        open();
        mapFile().deleteFile();
    }

    void TearDown() override { mapFile().deleteFile(); }

    juce::File mapFile() const { return processor->midiMap->defaultFile(); }

    void link (int channel, int cc, int target)
    {
        processor->midiMap->links[(size_t) vesk::MidiMap::slotOf (channel, cc)].store (target + 1);
    }
};
}
