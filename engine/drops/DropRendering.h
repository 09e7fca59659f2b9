// How the engine renders its drops: which kernel adds a stretch, and how far ahead of their reads the sources'
// frames are asked for. Every choice adds the same bits.
#pragma once

#include "engine/drops/DropStretch.h"

namespace vesk::tolvane
{
struct DropRendering
{
    DropStretchKernel kernel = dropStretchKernels::widest();

    // While one drop renders, its kernel asks a few lines at each step for what the drop `distance` places on reads
    // in this chunk (the last drops, for what the first ones read in the next).
    int distance = 2; // drops; 1 or more

    // Samples; memory answers in a time rather than in a number of drops, so in short chunks the asks reach as
    // many more drops ahead as it takes to stay this many samples of rendering ahead (at least `distance`).
    int lead = 512;
};
}
