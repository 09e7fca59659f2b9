// A typeface made from the bytes of a font file compiled into the program.
// On this platform the framework cannot be trusted with damaged font data: it
// crashes on bytes that hold no font, and a face without a family name gives
// a typeface without glyphs that, installed as the default, would make every
// text invisible. Such data gives no typeface here.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace vesk::tolvane
{
// nullptr unless the bytes make a typeface with a family name.
juce::Typeface::Ptr makeEmbeddedTypeface (const void* data, std::size_t size);
}
