// What the processor keeps to itself, opened to its own tests: the audio block's
// working values, which the shore crossing rewrites, and the sounds it keeps alive
// off the audio thread.
#pragma once

#include "processor/VeskTolvaneProcessor.h"

#include <memory>
#include <vector>

struct ProcessorProbe
{
    static vesk::tolvane::ParamValues& values (VeskTolvaneProcessor& processor) { return processor.values; }

    static const std::vector<std::shared_ptr<const vesk::tolvane::Sample>>& kept (const VeskTolvaneProcessor& processor)
    {
        return processor.retired;
    }
};
