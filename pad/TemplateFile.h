// "Pad Templates.xml": the user's own pad templates, one "TEMPLATE" element each
// under "PADTEMPLATES", written with CR LF line ends.
#pragma once

#include "files/FileSave.h"
#include "pad/Template.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vesk::pad
{
struct TemplateList
{
    std::vector<Template> templates;
    bool damaged = false; // the file is there but does not read: it holds none the program can see
};

// Every child element of the document's root, whatever the tags are called, in
// file order. A missing, empty or damaged file gives none. Ids are not checked.
TemplateList readTemplateList (const juce::File& file);
std::vector<Template> readTemplateFile (const juce::File& file);

// Replaces the file with exactly `list`, written whole beside it and renamed over
// it, so a failed write leaves the old file whole. A file there that does not read
// is kept aside first rather than lost.
tolvane::FileSave writeTemplateFile (const juce::File& file, const std::vector<Template>& list);
}
