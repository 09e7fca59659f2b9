#include "ui/EmbeddedTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

namespace vesk::tolvane
{
namespace
{
    // Opens the bytes with the same font library the framework uses and asks
    // for what the framework takes for granted: a face, a family name and at
    // least one character map.
    bool holdsUsableFace (const void* data, std::size_t size)
    {
        FT_Library library = nullptr;

        if (FT_Init_FreeType (&library) != 0)
            return false;

        bool usable = false;
        FT_Face face = nullptr;

        if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), static_cast<FT_Long> (size), 0, &face) == 0)
        {
            usable = face->family_name != nullptr && std::strlen (face->family_name) > 0 && face->num_charmaps > 0;
            FT_Done_Face (face);
        }

        FT_Done_FreeType (library);
        return usable;
    }
}

juce::Typeface::Ptr makeEmbeddedTypeface (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0 || ! holdsUsableFace (data, size))
        return nullptr;

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, size);

    if (typeface == nullptr || typeface->getName().isEmpty())
        return nullptr;

    return typeface;
}
}
