#include "processor/ThreadLoadToPlay.h"

#include "engine/params/ParamIndex.h"
#include "files/DocumentText.h"
#include "files/KeptPath.h"
#include "files/UpperCase.h"
#include "parameters/OneGesture.h"
#include "processor/VeskTolvaneProcessor.h"

namespace vesk::tolvane
{
bool loadThreadToPlay (VeskTolvaneProcessor& processor, const juce::File& file, int slot,
                       const std::function<void (const juce::String&)>& say, UnreadableSound unreadable)
{
    const auto thread = "THREAD " + juce::String (slot + 1) + "  |  ";

    // A sound a saved session could not name again is not put on a thread: it
    // would come back missing, or as another file. The line says what to rename.
    if (! pathIsKept (file))
    {
        if (say != nullptr)
            say (thread + upperCase (shownFile (file).getFileName()) + "  |  NOT LOADED  |  " + whyPathIsNotKept (file));

        return false;
    }

    if (! processor.loadThread (file, slot))
    {
        if (unreadable == UnreadableSound::say && say != nullptr)
            say (thread + "COULD NOT READ " + upperCase (file.getFileName()));

        return false;
    }

    if (processor.raw[(size_t) param::source]->load (std::memory_order_relaxed) > 0.5f)
    {
        setAsOneGesture (*processor.params[(size_t) param::source], 0.0f);

        // The parameter state writes its tree on its own timer; written now, the
        // change joins the load's step and not whichever step is open by then.
        processor.state.copyState();
    }

    if (say != nullptr)
        say (thread + upperCase (file.getFileNameWithoutExtension()) + "  |  UNDO BRINGS BACK WHAT WAS THERE");

    return true;
}
}
