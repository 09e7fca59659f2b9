// Factory presets: CLOUD, MIST, RAIN, GLITCH and CHOIR.
#include "engine/presets/FactoryPresetBuilder.h"

namespace vesk::tolvane::factory
{
// These eleven presets follow INIT, so they take indices 1 to 11. Inserting, removing or moving an
// entry renumbers the presets after it, including those in later categories; a new sound disturbs
// no existing number only at the very end of the whole list.
void addCloud (PresetList& list)
{
    // Writes just ten rows: five from thread() and five from space(), which include the spaceOn
    // switch. The other 65 rows, pitch and key settings among them, stay at the table defaults, so
    // a changed default also changes this sound.
    list.add (Builder ("Dew On The Wire", "CLOUD")
                  .thread (0.3, 0.15, 180, 18, 0.4)
                  .space ("CLOUD", 0.7, 5, 0.3));
    // Width belongs to no module call, so it is set by its own id. The same goes for fine, scan,
    // output and grid wherever they appear in these tables.
    list.add (Builder ("Morning Before Anyone", "CLOUD")
                  .thread (0.25, 0.2, 300, 10, 0.3)
                  .drops (0, 12, "OCTAVE", 0, "SOFT", 0.5)
                  .keys ("PITCH", 150, 2500)
                  .color (7000, 0.1, 0.1, 0)
                  .space ("HALL", 0.7, 5, 0.3)
                  .set ("width", 1.2));
    // The zero for scatter is a real write, not a placeholder: drops() stores all six of its rows,
    // so this preset keeps zero scatter whatever the table default is. Fine takes either sign, -6
    // here and 8 in "Wet Grass".
    list.add (Builder ("Silk Thread", "CLOUD")
                  .thread (0.42, 0.05, 240, 22, 0.2)
                  .drops (0, 0, "OCTAVE", 0, "SOFT", 0.8)
                  .space ("PLATE", 0.5, 3, 0.25)
                  .set ("fine", -6).set ("width", 1.3));
    // With no drops() call, pitch, steps and shape come from the defaults. Drive and bits are
    // written as zero while colorOn is set to 1, which leaves the color module on with just tone
    // and resonance above zero.
    list.add (Builder ("Breath On The Window", "CLOUD")
                  .thread (0.2, 0.4, 400, 9, 0.6)
                  .color (3500, 0.1, 0, 0)
                  .space ("CLOUD", 0.9, 8, 0.4));
    // "SPRAY" is a label in the lfo1Target list, while "spray" is the parameter id that thread()
    // writes. The two are looked up in different places, so their spelling and case can't be
    // swapped.
    list.add (Builder ("Held In The Light", "CLOUD")
                  .thread (0.6, 0.1, 600, 20, 0.2)
                  .drops (12, 0, "OCTAVE", 0, "SOFT", 0.5)
                  .keys ("PITCH", 300, 3000)
                  .space ("SHIMMER", 0.8, 7, 0.35)
                  .lfo (1, "SINE", "4 BARS", "SPRAY", 0.2));
    list.add (Builder ("Slow Pearl", "CLOUD")
                  .thread (0.5, 0.08, 160, 6, 0.15)
                  .drops (0, 12, "OCTAVE", 0, "SOFT", 0.5)
                  .space ("CLOUD", 0.6, 6, 0.3)
                  .lfo (1, "TRIANGLE", "8 BARS", "PAN", 0.4));
    // Scan is signed: 0.25 here, against -0.3 in "A Long Way Down" and -1 in "Skipping Needle".
    list.add (Builder ("Thread Through The Hall", "CLOUD")
                  .thread (0.35, 0.25, 500, 16, 0.45)
                  .drops (0, 7, "FIFTH", 0.15, "SOFT", 0.5)
                  .space ("HALL", 1, 9, 0.4)
                  .set ("scan", 0.25).set ("width", 1.4));
    list.add (Builder ("Dawn Over The Fence", "CLOUD")
                  .thread (0.7, 0.3, 350, 14, 0.5)
                  .drops (0, 7, "FIFTH", 0, "SOFT", 0.5)
                  .keys ("PITCH", 200, 2000)
                  .space ("CLOUD", 0.8, 6, 0.3)
                  .lfo (1, "DRIFT", "4 BARS", "POSITION", 0.2));
    list.add (Builder ("Wet Grass", "CLOUD")
                  .thread (0.15, 0.35, 130, 26, 0.6)
                  .drops (0, 12, "PENTA", 0.1, "SOFT", 0.6)
                  .color (5000, 0.25, 0, 0)
                  .space ("CLOUD", 0.5, 3.5, 0.3)
                  .set ("fine", 8));
    // Uses LFO 2 alone, which is allowed because the two LFOs have separate rows. The lfo1 rows
    // keep their defaults, and the rate "1/4" is looked up in the lfo2Rate list rather than in the
    // grid or echo lists.
    list.add (Builder ("Pearl Necklace Unstrung", "CLOUD")
                  .thread (0.55, 0.5, 220, 12, 0.8)
                  .drops (12, 24, "MINOR", 0, "SOFT", 0.5)
                  .space ("HALL", 0.8, 6, 0.3)
                  .lfo (2, "RANDOM", "1/4", "PAN", 0.5));
    // Setting output before the LFO has no effect on the result, since the calls touch different
    // rows. Order in a chain matters only when two calls write the same row, where the later one
    // wins.
    list.add (Builder ("Spider Asleep", "CLOUD")
                  .thread (0.8, 0.05, 850, 4, 0.1)
                  .drops (-12, 0, "OCTAVE", 0, "SOFT", 0.5)
                  .keys ("PITCH", 400, 4000)
                  .color (2200, 0.1, 0, 0)
                  .space ("CLOUD", 0.9, 10, 0.35)
                  .set ("output", 2)
                  .lfo (1, "DRIFT", "8 BARS", "POSITION", 0.1));
}

// Indices 12 to 20. What holds these nine together is long sizes at low density: size runs from
// 1100 to 2000 and density from 2.5 to 6. Each one also calls keys() in PITCH mode with an attack
// of at least 500 and a release of at least 4000, so a new entry with short values would stand
// apart from the rest.
void addMist (PresetList& list)
{
    list.add (Builder ("Fog Off The Fjord", "MIST")
                  .thread (0.4, 0.5, 1600, 3, 0.5)
                  .drops (0, 12, "OCTAVE", 0, "SOFT", 0.5)
                  .keys ("PITCH", 1500, 6000)
                  .space ("CLOUD", 1, 12, 0.4)
                  .set ("output", 1));
    // Density 2.5 keeps its fraction, because set() takes a double and stores a float. Only choice
    // rows hold whole numbers.
    list.add (Builder ("Stillness Of Snow", "MIST")
                  .thread (0.3, 0.2, 1800, 2.5, 0.2)
                  .drops (0, 0, "OCTAVE", 0, "SOFT", 0.5)
                  .keys ("PITCH", 2000, 8000)
                  .color (4000, 0.05, 0, 0)
                  .space ("CLOUD", 1, 16, 0.45)
                  .set ("width", 1.5));
    list.add (Builder ("A Long Way Down", "MIST")
                  .thread (0.6, 0.4, 1400, 4, 0.5)
                  .drops (-12, 12, "OCTAVE", 0.2, "SOFT", 0.5)
                  .keys ("PITCH", 1000, 7000)
                  .space ("HALL", 0.9, 12, 0.35)
                  .set ("scan", -0.3));
    list.add (Builder ("Haze Over Salt", "MIST")
                  .thread (0.82, 0.6, 1200, 5, 0.6)
                  .drops (0, 7, "FIFTH", 0.3, "SOFT", 0.5)
                  .keys ("PITCH", 800, 5000)
                  .space ("SHIMMER", 0.8, 9, 0.3));
    // The LFO points at TONE, so the color() call matters twice: it switches the module on and
    // sets the tone of 3000. Without it both colorOn and tone would fall back to their defaults
    // while the LFO kept its target.
    list.add (Builder ("Cold Breath", "MIST")
                  .thread (0.15, 0.7, 1100, 6, 0.7)
                  .drops (0, 0, "OCTAVE", 0.4, "SOFT", 0.5)
                  .keys ("PITCH", 600, 4500)
                  .color (3000, 0.3, 0, 0)
                  .space ("CLOUD", 0.7, 7, 0.35)
                  .lfo (1, "SINE", "2 BARS", "TONE", 0.3));
    list.add (Builder ("Grey Morning Organ", "MIST")
                  .thread (0.45, 0.04, 1100, 6, 0.1)
                  .drops (0, 12, "OCTAVE", 0, "SOFT", 0.9)
                  .keys ("PITCH", 500, 4000)
                  .space ("PLATE", 0.8, 6, 0.3)
                  .lfo (1, "SINE", "8 BARS", "SCATTER", 0.2));
    // Both LFOs run here. Their ids start with "lfo1" and "lfo2", so the second call adds five
    // more rows and overwrites nothing from the first. Repeating the call with the same number
    // would replace the earlier settings.
    list.add (Builder ("The Light Moves Slowly", "MIST")
                  .thread (0.5, 0.15, 2000, 3, 0.3)
                  .drops (0, 7, "FIFTH", 0, "SOFT", 0.5)
                  .keys ("PITCH", 2500, 8000)
                  .space ("SHIMMER", 0.9, 14, 0.35)
                  .lfo (1, "SINE", "16 BARS", "POSITION", 0.4)
                  .lfo (2, "TRIANGLE", "8 BARS", "PAN", 0.3));
    list.add (Builder ("Under The Ice Shelf", "MIST")
                  .thread (0.25, 0.3, 1500, 5, 0.4)
                  .drops (-12, 0, "OCTAVE", 0, "SOFT", 0.5)
                  .keys ("PITCH", 1200, 6000)
                  .color (900, 0.35, 0.1, 0)
                  .space ("HALL", 1, 16, 0.4)
                  .set ("output", 3));
    // The last three echo arguments are feedback, wow and mix, in that order: 0.5, 0.4 and 0.2.
    // All are plain doubles, so swapping two of them still compiles and records no fault.
    list.add (Builder ("Water Remembers", "MIST")
                  .thread (0.7, 0.3, 1300, 4, 0.4)
                  .drops (0, 0, "OCTAVE", 0.5, "SOFT", 0.5)
                  .keys ("PITCH", 900, 5000)
                  .echo ("TAPE", "1/2", 0.5, 0.4, 0.2)
                  .space ("CLOUD", 0.8, 8, 0.3));
}

// Indices 21 to 29. Sizes are short, 15 to 80, and no entry calls keys(), so the key rows stay at
// their defaults. Output follows density: it is raised where density is 10 or less, lowered where
// it is 80 or more, and left at the default for 40 and 60. Changing a density here usually means
// looking at its output again.
void addRain (PresetList& list)
{
    list.add (Builder ("Rain On Tin", "RAIN")
                  .thread (0.5, 0.6, 35, 60, 1)
                  .drops (0, 12, "OCTAVE", 0.2, "DROP", 0.5)
                  .space ("ROOM", 0.4, 1, 0.2));
    list.add (Builder ("First Drops", "RAIN")
                  .thread (0.4, 0.3, 60, 4, 0.9)
                  .drops (12, 12, "OCTAVE", 0, "DROP", 0.5)
                  .space ("PLATE", 0.5, 3, 0.25)
                  .set ("output", 4));
    // At density 110 this is the densest entry in the category, and its output is lowered by a
    // single unit. "Hail Of Seeds" has a lower density of 80 but goes down to -3, so output is set
    // by preset and not by a formula.
    list.add (Builder ("Gutter Overflowing", "RAIN")
                  .thread (0.3, 0.8, 25, 110, 0.9)
                  .drops (0, 24, "FREE", 0.3, "DROP", 0.5)
                  .color (6000, 0.2, 0, 0)
                  .space ("ROOM", 0.5, 1.2, 0.25)
                  .set ("output", -1));
    list.add (Builder ("Drizzle In The Pines", "RAIN")
                  .thread (0.65, 0.5, 30, 40, 0.8)
                  .drops (0, 7, "FIFTH", 0.1, "DROP", 0.5)
                  .color (4500, 0.2, 0, 0)
                  .space ("HALL", 0.7, 3.5, 0.3)
                  .set ("width", 1.5));
    // The one entry in this category with the GLASS shape; the others use DROP.
    list.add (Builder ("Hail Of Seeds", "RAIN")
                  .thread (0.2, 0.9, 15, 80, 1)
                  .drops (12, 24, "FREE", 0, "GLASS", 0.5)
                  .space ("ROOM", 0.3, 0.8, 0.15)
                  .set ("output", -3));
    // Pan is 0.3 here, where the rest of the category uses 0.5. It is the last argument of
    // drops(), after the shape name, which makes it easy to miss when copying an entry.
    list.add (Builder ("Leaking Roof", "RAIN")
                  .thread (0.55, 0.1, 80, 3, 1)
                  .drops (0, 0, "OCTAVE", 0, "DROP", 0.3)
                  .echo ("TAPE", "3/16", 0.55, 0.2, 0.35)
                  .space ("ROOM", 0.5, 2, 0.25)
                  .set ("output", 6));
    list.add (Builder ("Puddles On Concrete", "RAIN")
                  .thread (0.45, 0.2, 50, 10, 0.7)
                  .drops (-12, 5, "PENTA", 0, "DROP", 0.5)
                  .color (2500, 0.45, 0.1, 0)
                  .space ("ROOM", 0.6, 1.5, 0.3)
                  .set ("output", 2));
    // The LFO targets DENSITY, whose base value is the 90 given to thread(). The base and the
    // depth of 0.4 live in separate rows, so either can be changed without touching the other.
    list.add (Builder ("Storm Behind Glass", "RAIN")
                  .thread (0.35, 0.7, 40, 90, 0.95)
                  .drops (0, 24, "OCTAVE", 0.3, "DROP", 0.5)
                  .color (1800, 0.1, 0.3, 0)
                  .space ("HALL", 0.9, 5, 0.35)
                  .set ("output", -2)
                  .lfo (1, "DRIFT", "2 BARS", "DENSITY", 0.4));
    // Chaos is 0.15, while the other entries in this category have 0.7 or more. It also has the
    // lowest density here, 2, and the highest output, 7.
    list.add (Builder ("Drops Counting Seconds", "RAIN")
                  .thread (0.6, 0.2, 70, 2, 0.15)
                  .drops (0, 12, "OCTAVE", 0, "DROP", 0.5)
                  .echo ("DIGITAL", "1/4", 0.4, 0.2, 0.3)
                  .space ("PLATE", 0.6, 4, 0.3)
                  .set ("output", 7));
}

// Indices 30 to 40. Each entry names a grid and uses the GLASS shape. Nine of the eleven call
// spaceOff(), which is needed because a chain that says nothing about space keeps the default of
// spaceOn. That call writes only the switch, so the type, size, decay and mix rows still hold
// their defaults underneath.
void addGlitch (PresetList& list)
{
    list.add (Builder ("Broken Abacus", "GLITCH")
                  .thread (0.4, 0.3, 40, 24, 0.4)
                  .drops (0, 12, "OCTAVE", 0.3, "GLASS", 0.5)
                  .spaceOff()
                  .choose ("grid", "1/16").set ("output", -2));
    // "1/16" appears twice, once as echo time and once as grid. Each is searched in its own row's
    // list, so the two stored numbers can differ; copying an index from one row to the other would
    // pick the wrong label.
    list.add (Builder ("Machine Counting Wrong", "GLITCH")
                  .thread (0.3, 0.1, 45, 20, 0.3)
                  .drops (0, 12, "SEMI", 0.2, "GLASS", 0.5)
                  .echo ("DIGITAL", "1/16", 0.2, 0.1, 0.2)
                  .spaceOff()
                  .choose ("grid", "1/16").set ("output", -2)
                  .lfo (1, "SQUARE", "1/8", "PITCH", 0.25));
    list.add (Builder ("Splinters", "GLITCH")
                  .thread (0.7, 0.6, 12, 60, 0.9)
                  .drops (12, 24, "FREE", 0.6, "GLASS", 0.5)
                  .color (9000, 0.2, 0.6, 0.3)
                  .spaceOff()
                  .choose ("grid", "1/32").set ("output", -4).set ("width", 1.6));
    // The only entry in this category that leaves output at its default. Its grid is "1/8" and its
    // echo time "1/8T", two distinct labels that must each match exactly.
    list.add (Builder ("Cracked Data", "GLITCH")
                  .thread (0.65, 0.4, 60, 16, 0.5)
                  .drops (0, 12, "OCTAVE", 0.5, "GLASS", 0.5)
                  .color (5000, 0.1, 0.3, 0.6)
                  .echo ("DIGITAL", "1/8T", 0.3, 0.2, 0.25)
                  .spaceOff()
                  .choose ("grid", "1/8"));
    // Wow is given as 0 because echo() has no shorter form. Leaving the echo out altogether would
    // keep the default of echoOn instead.
    list.add (Builder ("Teeth Of The Clock", "GLITCH")
                  .thread (0.2, 0.05, 30, 8, 0.1)
                  .drops (-12, 0, "OCTAVE", 0, "GLASS", 0.5)
                  .color (3500, 0.6, 0.3, 0)
                  .echo ("DIGITAL", "1/8", 0.3, 0, 0.2)
                  .spaceOff()
                  .choose ("grid", "1/8").set ("output", -1));
    list.add (Builder ("Tasted Static", "GLITCH")
                  .thread (0.5, 0.8, 18, 40, 0.6)
                  .drops (0, 24, "FREE", 0.5, "GLASS", 0.5)
                  .color (7000, 0.3, 0.4, 0.7)
                  .spaceOff()
                  .choose ("grid", "1/16T").set ("output", -4));
    // Scan is at -1, the lowest value in the preset tables, with a spray of only 0.02. The square
    // LFO on POSITION has a small depth of 0.1 around the base position of 0.5.
    list.add (Builder ("Skipping Needle", "GLITCH")
                  .thread (0.5, 0.02, 90, 12, 0.2)
                  .drops (0, 0, "OCTAVE", 0.5, "GLASS", 0.5)
                  .color (5000, 0.1, 0.2, 0.45)
                  .spaceOff()
                  .choose ("grid", "1/8T").set ("scan", -1).set ("output", -2)
                  .lfo (1, "SQUARE", "1/4", "POSITION", 0.1));
    // Keeps its space on, as "Glass Beads On Concrete" does, so the category can't be assumed to
    // be dry.
    list.add (Builder ("Code In The Frost", "GLITCH")
                  .thread (0.8, 0.3, 25, 30, 0.5)
                  .drops (12, 12, "PENTA", 0.2, "GLASS", 0.5)
                  .color (12000, 0.1, 0, 0.35)
                  .space ("PLATE", 0.5, 3, 0.25)
                  .choose ("grid", "1/16").set ("output", -3));
    list.add (Builder ("Misfiring Relay", "GLITCH")
                  .thread (0.35, 0.5, 22, 50, 0.7)
                  .drops (-12, 12, "OCTAVE", 0.4, "GLASS", 0.5)
                  .color (4000, 0.5, 0.5, 0.4)
                  .spaceOff()
                  .choose ("grid", "1/32").set ("output", -3)
                  .lfo (1, "RANDOM", "1/16", "POSITION", 0.4));
    list.add (Builder ("Glass Beads On Concrete", "GLITCH")
                  .thread (0.45, 0.4, 35, 18, 0.6)
                  .drops (0, 24, "OCTAVE", 0.1, "GLASS", 0.5)
                  .space ("ROOM", 0.4, 1, 0.2)
                  .choose ("grid", "1/16T").set ("output", -1));
    // Size 8 is the smallest in the preset tables and output -6 the lowest. Pitch is 24 with a
    // scatter of 12; these are separate rows, not a range written as low and high.
    list.add (Builder ("Little Electric Bites", "GLITCH")
                  .thread (0.6, 0.2, 8, 35, 0.8)
                  .drops (24, 12, "SEMI", 0, "GLASS", 0.5)
                  .color (6000, 0.5, 0.7, 0.5)
                  .spaceOff()
                  .choose ("grid", "1/32").set ("output", -6)
                  .lfo (1, "RANDOM", "1/32", "PAN", 0.6));
}

// Indices 41 to 49. Each entry calls keys() in PITCH mode, and the steps are always one of FIFTH,
// MINOR, PENTA or OCTAVE. FREE and SEMI, used in other categories, do not occur here.
void addChoir (PresetList& list)
{
    list.add (Builder ("Choir Of Drops", "CHOIR")
                  .thread (0.5, 0.2, 300, 24, 0.4)
                  .drops (0, 12, "FIFTH", 0, "SOFT", 0.5)
                  .keys ("PITCH", 400, 3000)
                  .space ("HALL", 0.8, 6, 0.35));
    list.add (Builder ("Minor Glass Choir", "CHOIR")
                  .thread (0.45, 0.15, 260, 20, 0.35)
                  .drops (0, 12, "MINOR", 0, "GLASS", 0.5)
                  .keys ("PITCH", 150, 3500)
                  .color (8000, 0.25, 0, 0)
                  .space ("PLATE", 0.7, 5, 0.3));
    // The attack of 20 is the shortest in this category; the others run from 80 to 1200.
    list.add (Builder ("Five Bells Of Dew", "CHOIR")
                  .thread (0.6, 0.2, 160, 28, 0.6)
                  .drops (12, 12, "PENTA", 0, "DROP", 0.5)
                  .keys ("PITCH", 20, 2500)
                  .space ("PLATE", 0.7, 5, 0.3)
                  .set ("output", 3));
    list.add (Builder ("Octaves Of Frost", "CHOIR")
                  .thread (0.7, 0.25, 350, 18, 0.5)
                  .drops (12, 24, "OCTAVE", 0, "SOFT", 0.5)
                  .keys ("PITCH", 300, 4000)
                  .space ("SHIMMER", 0.8, 8, 0.35)
                  .set ("width", 1.5));
    // The second LFO targets FINE, which this chain never sets, so its base is the table default.
    // The first one works on POSITION, whose base of 0.3 is set by thread().
    list.add (Builder ("Voices In The Thread", "CHOIR")
                  .thread (0.3, 0.1, 480, 22, 0.25)
                  .drops (0, 7, "FIFTH", 0.1, "SWELL", 0.5)
                  .keys ("PITCH", 600, 4500)
                  .space ("HALL", 0.9, 7, 0.35)
                  .lfo (1, "DRIFT", "4 BARS", "POSITION", 0.15)
                  .lfo (2, "SINE", "2 BARS", "FINE", 0.1));
    list.add (Builder ("Low Monks", "CHOIR")
                  .thread (0.35, 0.15, 600, 14, 0.3)
                  .drops (-12, 12, "FIFTH", 0, "SOFT", 0.5)
                  .keys ("PITCH", 900, 5000)
                  .color (2500, 0.15, 0, 0)
                  .space ("HALL", 1, 10, 0.35)
                  .set ("output", 2));
    list.add (Builder ("Glass Harmonium", "CHOIR")
                  .thread (0.55, 0.05, 200, 26, 0.2)
                  .drops (12, 12, "PENTA", 0, "GLASS", 0.5)
                  .keys ("PITCH", 80, 2000)
                  .color (6000, 0.4, 0, 0)
                  .space ("ROOM", 0.6, 2.5, 0.3));
    list.add (Builder ("A Hymn Without Words", "CHOIR")
                  .thread (0.58, 0.2, 700, 12, 0.4)
                  .drops (0, 12, "MINOR", 0, "SOFT", 0.5)
                  .keys ("PITCH", 1200, 6000)
                  .space ("CLOUD", 1, 12, 0.4)
                  .lfo (2, "SINE", "8 BARS", "SCATTER", 0.3));
    // Index 49, the last before BACKWARD starts at 50. An entry added after this one would take 50
    // and push the later categories up by one.
    list.add (Builder ("Fifths In The Snow", "CHOIR")
                  .thread (0.62, 0.3, 420, 16, 0.45)
                  .drops (-12, 19, "FIFTH", 0, "SOFT", 0.5)
                  .keys ("PITCH", 700, 5500)
                  .space ("CLOUD", 1, 10, 0.35)
                  .set ("output", 2));
}
}
