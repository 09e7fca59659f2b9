// Names the user types or pastes (a preset's, a pad template's), as they are
// kept: shown on buttons and in lists, written into presets, templates and
// saved states.
#pragma once

#include <juce_core/juce_core.h>

namespace vesk::tolvane
{
// The name without what no document can hold nor any label show: control
// characters (the bell, the escape of a colour code pasted from a terminal, line
// breaks, DEL and the C1 controls) and U+FFFE and U+FFFF are left out; a byte
// that is no UTF-8, or a surrogate, becomes U+FFFD. A tab stays.
juce::String cleanTypedName (const juce::String& name);
}
