// The captions under THE MIXER's five thread faders. Each column is narrow:
// a caption shows its sound's name in capitals as far as the column holds it,
// and never reads the same as another thread's.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

namespace vesk::tolvane::editor
{
class ThreadCaptions
{
public:
    static constexpr int count = 5;

    // Each thread's sound by its name; none for an empty thread.
    using Sounds = std::array<std::optional<juce::String>, count>;
    using Captions = std::array<juce::String, count>;

    // The captions, each set in `font` within `width`: "EMPTY" for an empty
    // thread; else the whole name when it fits, or the name shortened in its
    // middle, keeping a part that no other thread's caption could show ("KICK
    // 01" and "KICK 02" end differently); and where none is left (the same
    // sound twice), the thread's number and as much of the name's start as
    // fits. Measured again only when the sounds, the font or the width change.
    const Captions& captionsFor (const Sounds& sounds, const juce::Font& font, float width);

    static const juce::String emptyCaption;

private:
    Sounds keptSounds;
    std::optional<juce::Font> keptFont;
    float keptWidth = 0.0f;
    Captions kept;
};
}
