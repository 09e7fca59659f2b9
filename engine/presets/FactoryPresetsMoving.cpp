// Factory presets: BACKWARD, PLACE, SWARM, PULSE, DARK and LIVE.
#include "engine/presets/FactoryPresetBuilder.h"

namespace vesk::tolvane::factory
{
// Indices 50 to 57. The common thread is the fourth argument of drops(), reverse, which is never
// below 0.5 here and is 1 in five of the eight. Six entries pair it with the SWELL shape; "Mirror
// Thread" uses SOFT and "Sucked Through The Glass" uses GLASS.
void addBackward (PresetList& list)
{
    list.add (Builder ("Rain Falling Up", "BACKWARD")
                  .thread (0.5, 0.4, 220, 14, 0.6)
                  .drops (0, 0, "OCTAVE", 1, "SWELL", 0.5)
                  .space ("CLOUD", 0.8, 6, 0.35));
    // The rate label is "1 BAR" in the singular, while longer rates read "2 BARS" or "8 BARS". The
    // lookup compares whole strings, so the two forms are not interchangeable.
    list.add (Builder ("Inhale", "BACKWARD")
                  .thread (0.3, 0.2, 900, 6, 0.3)
                  .drops (0, 0, "OCTAVE", 1, "SWELL", 0.5)
                  .keys ("PITCH", 800, 3000)
                  .color (4000, 0.2, 0, 0)
                  .space ("CLOUD", 0.7, 5, 0.3)
                  .lfo (1, "SINE", "1 BAR", "DENSITY", 0.3));
    // Reverse is 0.5, the lowest in this category. The LFO targets PAN, and the pan value of 0.5
    // from drops() stays in its own row next to the LFO depth, which is also 0.5.
    list.add (Builder ("Mirror Thread", "BACKWARD")
                  .thread (0.5, 0.1, 300, 18, 0.3)
                  .drops (0, 12, "OCTAVE", 0.5, "SOFT", 0.5)
                  .space ("PLATE", 0.6, 4, 0.3)
                  .set ("width", 1.8)
                  .lfo (1, "TRIANGLE", "2 BARS", "PAN", 0.5));
    // Combines a negative scan with a reverse of 0.8. These are independent rows: scan is set by
    // id, reverse comes through drops(), and changing one does not adjust the other.
    list.add (Builder ("Time Unspooling", "BACKWARD")
                  .thread (0.8, 0.2, 450, 10, 0.3)
                  .drops (0, 0, "OCTAVE", 0.8, "SWELL", 0.5)
                  .space ("CLOUD", 0.9, 8, 0.35)
                  .set ("scan", -0.5).set ("output", 4));
    // "REVERSE" here is an echo type and has nothing to do with the reverse amount of 1 passed to
    // drops(). Changing the echo to "TAPE" would leave that amount as it is.
    list.add (Builder ("Backward Bells", "BACKWARD")
                  .thread (0.6, 0.3, 160, 20, 0.5)
                  .drops (12, 12, "PENTA", 1, "SWELL", 0.5)
                  .echo ("REVERSE", "1/4", 0.4, 0.2, 0.25)
                  .space ("HALL", 0.7, 5, 0.3)
                  .set ("output", 3));
    // The target label "SPACE MIX" is two words, whereas the parameter id is "spaceMix". The chain
    // sets that mix to 0.35 through space() and gives the LFO a depth of 0.3.
    list.add (Builder ("The Tide Pulls Back", "BACKWARD")
                  .thread (0.65, 0.35, 700, 10, 0.5)
                  .drops (-12, 7, "FIFTH", 0.9, "SWELL", 0.5)
                  .echo ("TAPE", "1/2", 0.55, 0.4, 0.25)
                  .space ("HALL", 0.9, 10, 0.35)
                  .set ("scan", -0.8)
                  .lfo (1, "SINE", "8 BARS", "SPACE MIX", 0.3));
    // Output is -4, the lowest in this category, with the highest density, 30, and a resonance of
    // 0.5. Raising any of those is a reason to listen to the level again.
    list.add (Builder ("Sucked Through The Glass", "BACKWARD")
                  .thread (0.4, 0.5, 120, 30, 0.7)
                  .drops (12, 12, "OCTAVE", 1, "GLASS", 0.5)
                  .color (9000, 0.5, 0.1, 0)
                  .echo ("REVERSE", "1/8", 0.4, 0.1, 0.3)
                  .space ("PLATE", 0.5, 3, 0.25)
                  .set ("output", -4));
    // A size of 1200 with a density of 4 is the longest and sparsest setting in this category, so
    // its attack of 1500 and release of 6000 are the longest here too.
    list.add (Builder ("Unwritten Letter", "BACKWARD")
                  .thread (0.38, 0.1, 1200, 4, 0.2)
                  .drops (0, 7, "FIFTH", 1, "SWELL", 0.5)
                  .keys ("PITCH", 1500, 6000)
                  .echo ("TAPE", "1/2", 0.45, 0.5, 0.2)
                  .space ("HALL", 0.9, 9, 0.35));
}

// Indices 58 to 65. Each entry uses PLACE as the keys mode and starts from position 0, with
// scatter at 0 and spray no higher than 0.1. Attacks are short, from 1 to 40. The explicit zeros
// matter: leaving out thread() or drops() would bring back the table defaults for those rows. No
// entry sets output.
void addPlace (PresetList& list)
{
    list.add (Builder ("Beads On A String", "PLACE")
                  .thread (0, 0.02, 160, 10, 0.2)
                  .drops (0, 0, "OCTAVE", 0, "DROP", 0.5)
                  .keys ("PLACE", 2, 500)
                  .space ("ROOM", 0.5, 1.5, 0.2));
    // The only entry in this category with a grid and with the space switched off. Spray is
    // exactly 0, which it shares with "Keys Of Ice".
    list.add (Builder ("Twenty Four Stones", "PLACE")
                  .thread (0, 0, 90, 16, 0.1)
                  .drops (0, 0, "OCTAVE", 0, "GLASS", 0.5)
                  .keys ("PLACE", 1, 200)
                  .spaceOff()
                  .choose ("grid", "1/16"));
    list.add (Builder ("Pages Of The Thread", "PLACE")
                  .thread (0, 0.05, 400, 8, 0.1)
                  .drops (0, 0, "OCTAVE", 0, "SOFT", 0.5)
                  .keys ("PLACE", 20, 1500)
                  .space ("HALL", 0.7, 4, 0.3));
    list.add (Builder ("Rosary", "PLACE")
                  .thread (0, 0.03, 220, 6, 0.15)
                  .drops (0, 0, "OCTAVE", 0, "DROP", 0.5)
                  .keys ("PLACE", 3, 900)
                  .echo ("TAPE", "1/4", 0.4, 0.2, 0.25)
                  .space ("HALL", 0.7, 5, 0.3));
    // Scan is 0.5 here; the other entries in this category leave that row at its default.
    list.add (Builder ("Hand Along The Fence", "PLACE")
                  .thread (0, 0.08, 120, 20, 0.3)
                  .drops (0, 0, "OCTAVE", 0, "DROP", 0.5)
                  .keys ("PLACE", 5, 400)
                  .echo ("TAPE", "1/8", 0.3, 0.3, 0.2)
                  .space ("ROOM", 0.4, 1.2, 0.2)
                  .set ("scan", 0.5));
    // Pitch 12 makes this the one entry in the category that does not use pitch 0. Its attack is 1
    // but its release is 1200, so the two keys() arguments should not be scaled together.
    list.add (Builder ("Keys Of Ice", "PLACE")
                  .thread (0, 0, 70, 14, 0.05)
                  .drops (12, 0, "OCTAVE", 0, "GLASS", 0.5)
                  .keys ("PLACE", 1, 1200)
                  .color (11000, 0.3, 0, 0)
                  .space ("PLATE", 0.6, 3.5, 0.3));
    // The attack of 40, release of 2000 and spray of 0.1 are the largest values in this category.
    list.add (Builder ("Every Key A Moment", "PLACE")
                  .thread (0, 0.1, 260, 12, 0.25)
                  .drops (0, 0, "OCTAVE", 0.2, "SOFT", 0.5)
                  .keys ("PLACE", 40, 2000)
                  .space ("CLOUD", 0.8, 7, 0.3));
    // Reverse 1 with SWELL matches most of the BACKWARD entries, but the preset belongs here
    // because of its PLACE mode. The category is only the text passed to the constructor, so
    // moving an entry to another function without changing that text would leave its label behind.
    list.add (Builder ("Backwards Index", "PLACE")
                  .thread (0, 0.02, 180, 12, 0.2)
                  .drops (0, 0, "OCTAVE", 1, "SWELL", 0.5)
                  .keys ("PLACE", 5, 600)
                  .space ("ROOM", 0.6, 2, 0.25));
}

// Indices 66 to 73. Density is high throughout, from 70 to 120, with sizes from 15 to 120. Output
// is mostly lowered to go with it, and no entry calls keys(), so the key rows stay at their
// defaults.
void addSwarm (PresetList& list)
{
    list.add (Builder ("Swarm Of Glints", "SWARM")
                  .thread (0.5, 0.7, 40, 110, 0.7)
                  .drops (12, 12, "OCTAVE", 0.3, "SOFT", 0.5)
                  .space ("HALL", 0.7, 4, 0.3)
                  .set ("output", -1));
    // Leaves output at its default even though density is 90. The square LFO acts on DENSITY with
    // a depth of 0.5, so the 90 is the base value and not the whole story.
    list.add (Builder ("Frost Crickets", "SWARM")
                  .thread (0.75, 0.4, 20, 90, 0.8)
                  .drops (24, 5, "PENTA", 0, "DROP", 0.5)
                  .color (10000, 0.6, 0, 0)
                  .space ("ROOM", 0.5, 1.5, 0.2)
                  .lfo (1, "SQUARE", "1/8", "DENSITY", 0.5));
    // Spray 1, size 120 and density 120 are the highest in this category, and output is the lowest
    // at -4. Lowering the size or density without revisiting output would leave that cut in place.
    list.add (Builder ("A Thousand Threads", "SWARM")
                  .thread (0.5, 1, 120, 120, 0.6)
                  .drops (0, 12, "OCTAVE", 0.3, "SOFT", 0.5)
                  .space ("HALL", 0.8, 6, 0.35)
                  .set ("width", 1.8).set ("output", -4));
    // Density 120 again, but with a size of only 15, and output at -3. Chaos is 1, the top value
    // used for that row in the tables.
    list.add (Builder ("Static Lights", "SWARM")
                  .thread (0.6, 0.6, 15, 120, 1)
                  .drops (12, 24, "FREE", 0.5, "GLASS", 0.5)
                  .color (14000, 0.1, 0.1, 0.25)
                  .space ("PLATE", 0.5, 2.5, 0.25)
                  .set ("output", -3));
    list.add (Builder ("Glitter In The Dark", "SWARM")
                  .thread (0.4, 0.8, 25, 80, 0.9)
                  .drops (12, 24, "PENTA", 0.2, "GLASS", 0.5)
                  .color (12000, 0.2, 0, 0)
                  .space ("CLOUD", 0.9, 9, 0.35)
                  .set ("output", -3));
    // Scatter is just 1 and the steps are FREE, with fine set to 12. Pitch, scatter and fine are
    // three separate rows, so the detuned character can be changed in any of them alone.
    list.add (Builder ("Bees In Winter", "SWARM")
                  .thread (0.3, 0.4, 70, 100, 0.5)
                  .drops (0, 1, "FREE", 0, "SOFT", 0.5)
                  .color (3000, 0.4, 0.3, 0)
                  .space ("ROOM", 0.5, 1.5, 0.25)
                  .set ("fine", 12).set ("output", -3)
                  .lfo (1, "DRIFT", "1/2", "TONE", 0.3));
    // The exception on level: with the lowest density in the category, 70, output goes up to 2
    // instead of down.
    list.add (Builder ("Snow Under Lamplight", "SWARM")
                  .thread (0.6, 0.5, 90, 70, 0.4)
                  .drops (0, 7, "FIFTH", 0.5, "SWELL", 0.5)
                  .color (4000, 0.1, 0, 0)
                  .space ("CLOUD", 1, 10, 0.4)
                  .set ("output", 2));
    // Resonance 0.7 is the highest in the preset tables, paired with a tone of 6000, and output is
    // held at -2.
    list.add (Builder ("Wires Singing", "SWARM")
                  .thread (0.65, 0.3, 50, 110, 0.4)
                  .drops (12, 0, "OCTAVE", 0, "SOFT", 0.5)
                  .color (6000, 0.7, 0, 0)
                  .space ("PLATE", 0.6, 3.5, 0.3)
                  .set ("output", -2));
}

// Indices 74 to 81. Each entry chooses a grid, which no module call does, so forgetting that line
// in a new entry silently leaves the default grid and records no fault.
void addPulse (PresetList& list)
{
    // The grid is "1/16" and the echo time "3/16", so the echo label is three grid steps long.
    // They are stored in separate rows and do not follow each other when one is changed.
    list.add (Builder ("Drops In Sixteenths", "PULSE")
                  .thread (0.4, 0.1, 70, 16, 0.2)
                  .drops (0, 12, "OCTAVE", 0, "DROP", 0.5)
                  .echo ("TAPE", "3/16", 0.35, 0.2, 0.2)
                  .space ("ROOM", 0.5, 1.5, 0.2)
                  .choose ("grid", "1/16"));
    list.add (Builder ("Ratchets Of Rain", "PULSE")
                  .thread (0.3, 0.4, 40, 30, 0.6)
                  .drops (0, 12, "OCTAVE", 0.1, "DROP", 0.5)
                  .space ("ROOM", 0.5, 1.2, 0.2)
                  .choose ("grid", "1/32").set ("output", -1));
    // Both the grid and the echo use labels ending in T, "1/8T" and "1/4T". Changing one to a
    // plain label without the other would mix the two kinds of timing.
    list.add (Builder ("Triplet Dew", "PULSE")
                  .thread (0.6, 0.15, 90, 12, 0.3)
                  .drops (0, 7, "FIFTH", 0, "DROP", 0.5)
                  .echo ("TAPE", "1/4T", 0.4, 0.2, 0.25)
                  .space ("PLATE", 0.5, 3, 0.2)
                  .choose ("grid", "1/8T").set ("output", 4));
    // The LFO depth of 0.7 on PAN is the deepest in the preset tables. The pan row itself is still
    // 0.5 from drops().
    list.add (Builder ("Pendulum Of Pearls", "PULSE")
                  .thread (0.5, 0.05, 150, 6, 0.1)
                  .drops (12, 7, "FIFTH", 0, "SOFT", 0.5)
                  .echo ("DIGITAL", "3/8", 0.5, 0.1, 0.3)
                  .space ("PLATE", 0.6, 3, 0.25)
                  .choose ("grid", "1/4")
                  .lfo (1, "SINE", "1 BAR", "PAN", 0.7));
    // The only entry in this category with a color() call and the only one with the space off.
    // Drive is 0.5 and output comes down to -2.
    list.add (Builder ("Machine Under Frost", "PULSE")
                  .thread (0.2, 0.1, 60, 16, 0.2)
                  .drops (-12, 0, "OCTAVE", 0, "GLASS", 0.5)
                  .color (2500, 0.5, 0.5, 0.2)
                  .spaceOff()
                  .choose ("grid", "1/16").set ("output", -2));
    // Density 8 is low for this category and output is raised to 6, its highest value here.
    list.add (Builder ("Water Clock", "PULSE")
                  .thread (0.7, 0.02, 60, 8, 0.1)
                  .drops (0, 0, "OCTAVE", 0, "DROP", 0.5)
                  .echo ("DIGITAL", "1/8", 0.45, 0.2, 0.3)
                  .space ("PLATE", 0.5, 2.5, 0.2)
                  .choose ("grid", "1/8").set ("output", 6));
    // Scan 0.3 is set next to the grid, and neither replaces the other. This is the only entry in
    // the category that sets scan.
    list.add (Builder ("Loose Beads Falling", "PULSE")
                  .thread (0.65, 0.3, 80, 10, 0.5)
                  .drops (0, 12, "PENTA", 0.2, "DROP", 0.5)
                  .space ("HALL", 0.7, 4, 0.3)
                  .choose ("grid", "1/8").set ("scan", 0.3));
    // Three timings from three lists: echo "1/8", grid "1/4" and LFO rate "1 BAR". The random LFO
    // acts on POSITION around a base of 0.55.
    list.add (Builder ("Slow Ratchet", "PULSE")
                  .thread (0.55, 0.1, 110, 12, 0.3)
                  .drops (0, 0, "OCTAVE", 0, "GLASS", 0.5)
                  .echo ("TAPE", "1/8", 0.4, 0.2, 0.2)
                  .space ("ROOM", 0.5, 1.5, 0.2)
                  .choose ("grid", "1/4")
                  .lfo (1, "RANDOM", "1 BAR", "POSITION", 0.3));
}

// Indices 82 to 90. Each entry has a negative pitch, -12 or -24, and a color() call with a tone
// between 600 and 1600. Most raise output as well. A new entry without color() would keep the
// default tone and would not fit this range.
void addDark (PresetList& list)
{
    list.add (Builder ("Under The Floorboards", "DARK")
                  .thread (0.3, 0.2, 250, 12, 0.5)
                  .drops (-12, 0, "OCTAVE", 0.2, "DROP", 0.5)
                  .color (900, 0.3, 0.2, 0)
                  .space ("ROOM", 0.5, 1.5, 0.25)
                  .set ("output", 4));
    // Leaves output at its default, unlike the other eight, although it has the same pitch of -24
    // as "Black Water Hymn" and "Engine Room Below".
    list.add (Builder ("Coal Seam", "DARK")
                  .thread (0.2, 0.3, 500, 10, 0.5)
                  .drops (-24, 12, "OCTAVE", 0, "SOFT", 0.5)
                  .color (700, 0.4, 0.4, 0)
                  .space ("HALL", 0.8, 6, 0.3));
    list.add (Builder ("Black Water Hymn", "DARK")
                  .thread (0.55, 0.15, 800, 8, 0.3)
                  .drops (-24, 12, "MINOR", 0, "SOFT", 0.5)
                  .keys ("PITCH", 700, 5000)
                  .color (800, 0.2, 0.1, 0)
                  .space ("HALL", 1, 12, 0.4)
                  .set ("output", 3)
                  .lfo (1, "SINE", "8 BARS", "TONE", 0.2));
    // Density 3 is the lowest in this category and output 7 the highest, the same pairing of
    // sparse and raised that RAIN uses.
    list.add (Builder ("Cave Drip", "DARK")
                  .thread (0.6, 0.4, 120, 3, 0.9)
                  .drops (-12, 0, "OCTAVE", 0, "DROP", 0.5)
                  .color (1500, 0.5, 0, 0)
                  .echo ("TAPE", "3/8", 0.55, 0.2, 0.3)
                  .space ("HALL", 1, 8, 0.4)
                  .set ("output", 7));
    // The one entry here that lowers output. It also has the highest drive, 0.7, and the highest
    // bits value, 0.3, both given in the last two arguments of color().
    list.add (Builder ("Rust And Smoke", "DARK")
                  .thread (0.4, 0.5, 180, 20, 0.7)
                  .drops (-12, 7, "FIFTH", 0.3, "SOFT", 0.5)
                  .color (1600, 0.35, 0.7, 0.3)
                  .echo ("BUCKET", "1/4", 0.5, 0.3, 0.25)
                  .space ("CLOUD", 0.8, 7, 0.3)
                  .set ("output", -1));
    list.add (Builder ("Night Under Snow", "DARK")
                  .thread (0.7, 0.3, 1000, 5, 0.3)
                  .drops (-12, 12, "OCTAVE", 0, "SWELL", 0.5)
                  .keys ("PITCH", 1000, 6000)
                  .color (600, 0.15, 0, 0)
                  .space ("CLOUD", 1, 14, 0.45)
                  .set ("output", 5));
    // The only entry in this category with a grid. The LFO targets TONE, whose base of 1200 comes
    // from color() in the same chain.
    list.add (Builder ("Engine Room Below", "DARK")
                  .thread (0.15, 0.05, 90, 24, 0.2)
                  .drops (-24, 0, "OCTAVE", 0, "DROP", 0.5)
                  .color (1200, 0.55, 0.6, 0.15)
                  .space ("ROOM", 0.7, 2, 0.25)
                  .choose ("grid", "1/16").set ("output", 2)
                  .lfo (1, "SQUARE", "1/4", "TONE", 0.3));
    list.add (Builder ("Lantern In The Mine", "DARK")
                  .thread (0.48, 0.2, 350, 12, 0.4)
                  .drops (-12, 0, "OCTAVE", 0.2, "DROP", 0.5)
                  .keys ("PITCH", 40, 2500)
                  .color (1400, 0.4, 0.25, 0)
                  .echo ("BUCKET", "3/8", 0.5, 0.2, 0.25)
                  .space ("HALL", 0.8, 6, 0.3)
                  .set ("output", 3));
    // Steps are MINOR with a scatter of 5, the smallest non-zero scatter in this category.
    list.add (Builder ("Deep Green", "DARK")
                  .thread (0.4, 0.25, 600, 10, 0.4)
                  .drops (-12, 5, "MINOR", 0, "SOFT", 0.5)
                  .keys ("PITCH", 600, 4000)
                  .color (1100, 0.45, 0, 0)
                  .space ("CLOUD", 0.9, 9, 0.35)
                  .set ("output", 4)
                  .lfo (1, "SINE", "4 BARS", "TONE", 0.25));
}

// Indices 91 to 100. Each entry repeats the same four settings: keysOff(), source "LIVE", a mix
// between 0.5 and 0.8, and dryOn at 1. There is no module call for them, so a new entry has to
// spell them out, and a missing one falls back to the table default without a fault. "mix" is its
// own row, separate from echoMix and spaceMix.
void addLive (PresetList& list)
{
    // The only entry here without drops(), so pitch, scatter, steps, reverse, shape and pan are
    // the table defaults.
    list.add (Builder ("Live Dew", "LIVE")
                  .thread (0.85, 0.1, 160, 16, 0.4)
                  .keysOff()
                  .space ("CLOUD", 0.7, 5, 0.3)
                  .choose ("source", "LIVE").set ("mix", 0.6).set ("dryOn", 1));
    list.add (Builder ("Your Voice In Frost", "LIVE")
                  .thread (0.8, 0.15, 300, 14, 0.3)
                  .drops (12, 0, "OCTAVE", 0.2, "SOFT", 0.5)
                  .keysOff()
                  .color (8000, 0.15, 0, 0.2)
                  .space ("SHIMMER", 0.7, 6, 0.3)
                  .choose ("source", "LIVE").set ("mix", 0.6).set ("dryOn", 1));
    list.add (Builder ("Echo Of A Moment Ago", "LIVE")
                  .thread (0.4, 0.2, 250, 10, 0.4)
                  .drops (0, 0, "OCTAVE", 0.3, "SOFT", 0.5)
                  .keysOff()
                  .echo ("TAPE", "1/4", 0.45, 0.2, 0.3)
                  .space ("HALL", 0.7, 4, 0.3)
                  .choose ("source", "LIVE").set ("mix", 0.5).set ("dryOn", 1));
    list.add (Builder ("Live Rain", "LIVE")
                  .thread (0.6, 0.5, 40, 50, 0.9)
                  .drops (0, 12, "OCTAVE", 0.2, "DROP", 0.5)
                  .keysOff()
                  .space ("ROOM", 0.5, 1.5, 0.25)
                  .choose ("source", "LIVE").set ("mix", 0.7).set ("dryOn", 1));
    // Source and grid are both choice rows, so both go through choose(); mix and dryOn are plain
    // numbers and go through set(). Passing a label to set() would not compile.
    list.add (Builder ("Drums Into Glass", "LIVE")
                  .thread (0.9, 0.05, 60, 16, 0.3)
                  .drops (0, 12, "OCTAVE", 0.4, "GLASS", 0.5)
                  .keysOff()
                  .spaceOff()
                  .choose ("source", "LIVE").choose ("grid", "1/16").set ("mix", 0.5).set ("dryOn", 1));
    list.add (Builder ("Backward Listening", "LIVE")
                  .thread (0.5, 0.3, 500, 8, 0.4)
                  .drops (0, 0, "OCTAVE", 1, "SWELL", 0.5)
                  .keysOff()
                  .echo ("REVERSE", "1/2", 0.4, 0.2, 0.3)
                  .space ("HALL", 0.8, 6, 0.3)
                  .choose ("source", "LIVE").set ("mix", 0.6).set ("dryOn", 1));
    // Mix 0.8 is the highest in this category, alongside the largest size, 1500, and the lowest
    // density, 5.
    list.add (Builder ("Guitar Becomes Fog", "LIVE")
                  .thread (0.7, 0.6, 1500, 5, 0.5)
                  .drops (0, 12, "OCTAVE", 0.3, "SOFT", 0.5)
                  .keysOff()
                  .color (3500, 0.1, 0, 0)
                  .space ("CLOUD", 1, 14, 0.45)
                  .choose ("source", "LIVE").set ("mix", 0.8).set ("dryOn", 1));
    // The only entry in this category with an LFO. It targets FINE, which the chain does not set,
    // so its base is the default.
    list.add (Builder ("Live Choir", "LIVE")
                  .thread (0.75, 0.2, 400, 20, 0.35)
                  .drops (0, 7, "FIFTH", 0, "SOFT", 0.5)
                  .keysOff()
                  .space ("HALL", 0.9, 8, 0.35)
                  .choose ("source", "LIVE").set ("mix", 0.65).set ("dryOn", 1)
                  .lfo (1, "DRIFT", "4 BARS", "FINE", 0.1));
    // Grid and echo both read "1/16" and are still looked up separately. Position is 0.95, with
    // spray 0.02 and chaos 0.05, the smallest of each in this category.
    list.add (Builder ("Stutter What I Play", "LIVE")
                  .thread (0.95, 0.02, 80, 16, 0.05)
                  .drops (0, 0, "OCTAVE", 0, "DROP", 0.5)
                  .keysOff()
                  .echo ("DIGITAL", "1/16", 0.35, 0, 0.25)
                  .spaceOff()
                  .choose ("source", "LIVE").choose ("grid", "1/16").set ("mix", 0.5).set ("dryOn", 1));
    // Index 100, the last of 101. It is also the only LIVE entry that sets output.
    list.add (Builder ("Live Under Ice", "LIVE")
                  .thread (0.5, 0.3, 600, 10, 0.4)
                  .drops (-12, 0, "OCTAVE", 0, "SOFT", 0.5)
                  .keysOff()
                  .color (1400, 0.3, 0, 0)
                  .space ("CLOUD", 0.9, 9, 0.4)
                  .choose ("source", "LIVE").set ("mix", 0.7).set ("dryOn", 1).set ("output", 3));
}
}
