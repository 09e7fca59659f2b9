/*
 * Builds the rows of sound parameters once and answers lookups by row, by id and by module. Three
 * small makers fill a row for each kind of control, and buildTable places the results at the
 * indices from param. Every lookup of a row goes through getParamSpec, whose first call triggers
 * the build. The LFO target choices come from kLfoTargets during that build, so getLfoTargetNames
 * must not itself ask for a row.
 */
#include "engine/params/ParamTable.h"

#include <vector>

namespace vesk::tolvane
{
namespace
{
// The centre bends the control only when it lies strictly inside the range. Passing the minimum,
// as the 0..1 rows do with 0, keeps the row linear; so does the exact middle, such as 0 for
// PITCH's -24..24, where the exponent works out as 1.
ParamSpec real (const juce::String& id, const juce::String& name, float minValue, float maxValue,
                float defaultValue, const char* unit, float centre)
{
    ParamSpec spec;
    spec.id = id;
    spec.name = name;
    spec.unit = unit;
    spec.kind = ParamSpec::continuous;
    spec.minValue = minValue;
    spec.maxValue = maxValue;
    spec.defaultValue = defaultValue;
    spec.centre = centre;
    return spec;
}

// The range is left at the 0..1 that ParamSpec starts with, so the default is one of its two ends.
ParamSpec toggle (const juce::String& id, const juce::String& name, bool on)
{
    ParamSpec spec;
    spec.id = id;
    spec.name = name;
    spec.kind = ParamSpec::toggle;
    spec.defaultValue = on ? 1.0f : 0.0f;
    return spec;
}

// The stored value is the index into the list, so the list's length sets the range: seven GRID
// names give 0..6. The list must not be empty, or the maximum would be -1, below the minimum.
ParamSpec choice (const juce::String& id, const juce::String& name, const juce::StringArray& choices,
                  int defaultIndex)
{
    ParamSpec spec;
    spec.id = id;
    spec.name = name;
    spec.kind = ParamSpec::choice;
    spec.maxValue = (float) (choices.size() - 1);
    spec.defaultValue = (float) defaultIndex;
    spec.choices = choices;
    return spec;
}

// Rows are placed by index, so the order of the calls is free, but each row needs its own call.
// One left out would stay a default 0..1 row with an empty id.
std::vector<ParamSpec> buildTable()
{
    std::vector<ParamSpec> table (kNumParams);
    auto set = [&table] (int row, ParamSpec spec) { table[(size_t) row] = std::move (spec); };

    using namespace param;

    set (source, choice ("source", "SOURCE", { "SAMPLE", "LIVE" }, 0));
    set (position, real ("position", "POSITION", 0.0f, 1.0f, 0.35f, "%", 0.0f));
    set (scan, real ("scan", "SCAN", -2.0f, 2.0f, 0.0f, "x", 0.0f));
    set (spray, real ("spray", "SPRAY", 0.0f, 1.0f, 0.12f, "%", 0.0f));
    // Default and centre are both 140 ms, so the control starts in its middle although 140 lies
    // only about 7% into the range.
    set (size, real ("size", "SIZE", 5.0f, 2000.0f, 140.0f, "ms", 140.0f));
    set (density, real ("density", "DENSITY", 0.5f, 120.0f, 14.0f, "/s", 14.0f));
    set (chaos, real ("chaos", "CHAOS", 0.0f, 1.0f, 0.35f, "%", 0.0f));
    // The order must match getGridBeats, which takes the same index: entry 4, "1/8T", is a third
    // of a beat there.
    set (grid, choice ("grid", "GRID", { "FREE", "1/32", "1/16T", "1/16", "1/8T", "1/8", "1/4" }, 0));
    set (freeze, toggle ("freeze", "ESCARCHA", false));

    set (pitch, real ("pitch", "PITCH", -24.0f, 24.0f, 0.0f, "st", 0.0f));
    set (fine, real ("fine", "FINE", -100.0f, 100.0f, 0.0f, "ct", 0.0f));
    set (scatter, real ("scatter", "SCATTER", 0.0f, 24.0f, 0.0f, "st", 0.0f));
    set (steps, choice ("steps", "STEPS", { "FREE", "SEMI", "OCTAVE", "FIFTH", "MINOR", "PENTA" }, 2));
    set (reverse, real ("reverse", "REVERSE", 0.0f, 1.0f, 0.0f, "%", 0.0f));
    set (shape, choice ("shape", "SHAPE", { "SOFT", "DROP", "SWELL", "GLASS" }, 0));
    set (pan, real ("pan", "PAN", 0.0f, 1.0f, 0.5f, "%", 0.0f));

    set (keysOn, toggle ("keysOn", "KEYS", true));
    set (keysMode, choice ("keysMode", "KEYS MODE", { "PITCH", "PLACE" }, 0));
    set (keysAttack, real ("keysAttack", "ATTACK", 1.0f, 4000.0f, 30.0f, "ms", 120.0f));
    set (keysRelease, real ("keysRelease", "RELEASE", 10.0f, 8000.0f, 900.0f, "ms", 600.0f));

    set (colorOn, toggle ("colorOn", "COLOR", false));
    set (tone, real ("tone", "TONE", 200.0f, 20000.0f, 9000.0f, "Hz", 2500.0f));
    set (resonance, real ("resonance", "RESONANCE", 0.0f, 1.0f, 0.15f, "%", 0.0f));
    set (drive, real ("drive", "DRIVE", 0.0f, 1.0f, 0.2f, "%", 0.0f));
    set (bits, real ("bits", "BITS", 0.0f, 1.0f, 0.0f, "%", 0.0f));

    set (echoOn, toggle ("echoOn", "ECHO", false));
    set (echoType, choice ("echoType", "ECHO TYPE", { "TAPE", "DIGITAL", "BUCKET", "REVERSE" }, 0));
    // Shares its order with getEchoTimeBeats and is not sorted by length: "3/16" at 3 is 3/4 of a
    // beat, "1/4T" at 4 only 2/3.
    set (echoTime, choice ("echoTime", "ECHO TIME", { "1/16", "1/8T", "1/8", "3/16", "1/4T", "1/4", "3/8", "1/2" }, 3));
    set (echoFeedback, real ("echoFeedback", "FEEDBACK", 0.0f, 1.0f, 0.45f, "%", 0.0f));
    set (echoWow, real ("echoWow", "WOW", 0.0f, 1.0f, 0.2f, "%", 0.0f));
    set (echoMix, real ("echoMix", "ECHO MIX", 0.0f, 1.0f, 0.3f, "%", 0.0f));

    set (spaceOn, toggle ("spaceOn", "SPACE", true));
    set (spaceType, choice ("spaceType", "SPACE TYPE", { "HALL", "ROOM", "PLATE", "SPRING", "SHIMMER", "CLOUD" }, 5));
    set (spaceSize, real ("spaceSize", "SPACE SIZE", 0.0f, 1.0f, 0.6f, "%", 0.0f));
    set (spaceDecay, real ("spaceDecay", "DECAY", 0.2f, 20.0f, 4.0f, "s", 3.0f));
    set (spaceMix, real ("spaceMix", "SPACE MIX", 0.0f, 1.0f, 0.25f, "%", 0.0f));

    set (mix, real ("mix", "MIX", 0.0f, 1.0f, 1.0f, "%", 0.0f));
    set (dryOn, toggle ("dryOn", "DRY", false));
    set (lowCut, real ("lowCut", "LOW CUT", 20.0f, 1000.0f, 30.0f, "Hz", 150.0f));
    set (width, real ("width", "WIDTH", 0.0f, 2.0f, 1.0f, "%", 0.0f));
    // The centre of 0 dB puts unchanged level in the middle of an uneven range, 24 dB down and 12
    // dB up.
    set (output, real ("output", "VOLUME", -24.0f, 12.0f, 0.0f, "dB", 0.0f));

    set (mixLock, toggle ("mixLock", "MIX LOCK", false));
    set (ondrelOn, toggle ("ondrelOn", "ONDREL", false));
    set (ondrelPos, real ("ondrelPos", "ONDREL POSITION", 0.0f, 1.0f, 0.0f, "", 0.0f));
    set (ondrelRoute, choice ("ondrelRoute", "ROUTE",
                              { "2 SHORES", "3 SHORES", "4 SHORES", "5 SHORES", "6 SHORES", "7 SHORES", "8 SHORES" }, 0));
    set (ondrelTide, toggle ("ondrelTide", "TIDE", false));
    set (ondrelTideRate, choice ("ondrelTideRate", "TIDE RATE",
                                 { "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS", "32 BARS", "64 BARS" }, 4));
    set (ondrelTideShape, choice ("ondrelTideShape", "TIDE SHAPE", { "SINE", "RAMP", "STEP", "HOLD" }, 0));
    set (ondrelCrossing, choice ("ondrelCrossing", "CROSSING",
                                 { "CUT", "1/16", "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS" }, 4));
    set (ondrelPad, toggle ("ondrelPad", "PAD", false));
    set (ondrelPadX, real ("ondrelPadX", "PAD X", 0.0f, 1.0f, 0.0f, "", 0.0f));
    set (ondrelPadY, real ("ondrelPadY", "PAD Y", 0.0f, 1.0f, 0.0f, "", 0.0f));
    set (tempo, real ("tempo", "TEMPO", 40.0f, 240.0f, 100.0f, "BPM", 110.0f));

    // One column per LFO, as indices into the name lists below. LFO 1 starts as DRIFT over 4 BARS
    // on POSITION, LFO 2 as TRIANGLE over 2 BARS on SIZE, LFO 3 as RANDOM at 1/8 on PITCH.
    // Reordering a list changes these defaults.
    static constexpr int waves[] { 6, 1, 5 };
    static constexpr int rates[] { 9, 8, 3 };
    static constexpr int targets[] { 0, 2, 6 };
    static constexpr float depths[] { 0.25f, 0.3f, 0.15f };

    // Same order as lfoShape::Index, because lfoValue switches on the chosen index.
    const juce::StringArray waveNames { "SINE", "TRIANGLE", "SQUARE", "SAW", "RAMP", "RANDOM", "DRIFT" };
    // The first seven entries are lengths in beats and the last five in bars; getLfoRateBeats
    // splits its index at 7 in the same way.
    const juce::StringArray rateNames { "1/32", "1/16", "1/8T", "1/8", "1/4T", "1/4",
                                        "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS" };
    const auto targetNames = getLfoTargetNames();

    for (int n = 1; n <= numLfos; ++n)
    {
        // LFO 2 begins at 53 + 5 = 58 and LFO 3 at 63, which ends at row 67, just before the
        // thread row.
        const int first = lfo1On + lfoStride * (n - 1);
        const juce::String id = "lfo" + juce::String (n);
        const juce::String name = "LFO " + juce::String (n);

        // The offsets 0 to 4 repeat the order lfo1On to lfo1Depth; the random roll counts on the
        // same layout.
        set (first, toggle (id + "On", name, false));
        set (first + 1, choice (id + "Wave", name + " WAVE", waveNames, waves[n - 1]));
        set (first + 2, choice (id + "Rate", name + " RATE", rateNames, rates[n - 1]));
        set (first + 3, choice (id + "Target", name + " TARGET", targetNames, targets[n - 1]));
        set (first + 4, real (id + "Depth", name + " DEPTH", -1.0f, 1.0f, depths[n - 1], "%", 0.0f));
    }

    // Continuous rather than a choice, so values between two threads are possible. The maximum of
    // 4 is numThreads - 1 and has to follow that count.
    set (thread, real ("thread", "THREAD", 0.0f, 4.0f, 0.0f, "thread", 0.0f));

    for (int n = 1; n <= numThreads; ++n)
        set (thread1Level + n - 1, real ("thread" + juce::String (n) + "Level", "THREAD " + juce::String (n) + " LEVEL",
                                         0.0f, 1.0f, 0.8f, "%", 0.0f));

    set (weave, real ("weave", "WEAVE", 0.0f, 1.0f, 0.0f, "%", 0.0f));

    return table;
}
}

// The clamp turns any index into a valid row, so a wrong one quietly yields the first or last row
// instead of failing.
const ParamSpec& getParamSpec (int index)
{
    // C++ runs this initialiser once even when threads arrive together, and the others wait for
    // it. Nothing called from buildTable may come back here, since re-entering the initialisation
    // is undefined.
    static const std::vector<ParamSpec> table = buildTable();
    return table[(size_t) std::clamp (index, 0, kNumParams - 1)];
}

// Walks the rows from 0 and stops at the first match, so ids have to be unique. The comparison is
// case-sensitive, and its cost grows with the table.
int findParamIndex (const juce::String& id)
{
    for (int row = 0; row < kNumParams; ++row)
        if (getParamSpec (row).id == id)
            return row;

    return -1;
}

// Works from index ranges, so it depends on each module's rows staying adjacent in param. A row
// inserted inside a range joins that module without any change here.
juce::String partOf (int index)
{
    using namespace param;

    // THREAD is made of two separate blocks, rows 1..8 and 68..74; SOURCE at row 0 stays outside.
    if ((index >= position && index <= freeze) || (index >= thread && index <= weave))
        return "THREAD";
    if (index >= pitch && index <= pan)
        return "DROPS";
    if (index >= keysOn && index <= keysRelease)
        return "KEYS";
    if (index >= colorOn && index <= bits)
        return "COLOR";
    if (index >= echoOn && index <= echoMix)
        return "ECHO";
    if (index >= spaceOn && index <= spaceMix)
        return "SPACE";
    if (index >= mix && index <= output)
        return "MIXER";
    // The upper bound is exclusive: 53 + 5 * 3 = 68 is already the thread row.
    if (index >= lfo1On && index < lfo1On + lfoStride * numLfos)
        return "LFO";
    // Reached by SOURCE, by rows 41 to 52 (MIX LOCK to TEMPO) and by indices outside the table.
    return {};
}

// Copies the names in kLfoTargets order, so a TARGET row's value is also the index of its entry
// there.
juce::StringArray getLfoTargetNames()
{
    juce::StringArray names;
    names.ensureStorageAllocated (kNumLfoTargets);

    for (const auto& target : kLfoTargets)
        names.add (target.name);

    return names;
}
}
