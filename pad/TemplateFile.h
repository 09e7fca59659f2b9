// "Pad Templates.xml": the user's own pad templates, one "TEMPLATE" element each
// under "PADTEMPLATES", written with CR LF line ends.
#pragma once

#include "pad/Template.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vesk::pad
{
// Every child element of the document's root, whatever the tags are called, in
// file order. A missing, empty or broken file gives none. Ids are not checked.
std::vector<Template> readTemplateFile (const juce::File& file);

// Replaces the file with exactly `list`. It is written beside the file first and
// renamed over it, so a failed write leaves the old file whole. True when written.
bool writeTemplateFile (const juce::File& file, const std::vector<Template>& list);
}
