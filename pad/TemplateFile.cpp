/*
 * Turns the user's pad templates into XML and back. Reading goes through the strict XML reader,
 * then templatesIn copies each child's attributes into a Template; writing builds the same
 * attributes from the same key functions, so the two directions must change together.
 */
#include "pad/TemplateFile.h"

#include "files/StrictXml.h"
#include "files/XmlFileSave.h"
#include "pad/PadKeys.h"

namespace vesk::pad
{
namespace
{
std::vector<Template> templatesIn (const juce::XmlElement* root)
{
    std::vector<Template> list;

    if (root == nullptr)
        return list;

    for (const auto* element : root->getChildIterator())
    {
        Template t;
        t.name = element->getStringAttribute ("name");
        t.corners = element->getBoolAttribute (key::corners);

        for (int i = 0; i < 4; ++i)
        {
            // Index 2 reads "t2", "c2" and "d2". An absent attribute comes back as an empty string
            // or false, which is a target that moves nothing or a corner that does not pull down.
            t.axisTargets[(size_t) i] = element->getStringAttribute (key::axisTarget (i));
            t.cornerTargets[(size_t) i] = element->getStringAttribute (key::cornerTarget (i));
            t.cornerDown[(size_t) i] = element->getBoolAttribute (key::cornerDown (i));
        }

        list.push_back (std::move (t));
    }

    return list;
}
}

TemplateList readTemplateList (const juce::File& file)
{
    const auto read = tolvane::readStrictXmlFile (file);
    // A damaged file and a missing one both give an empty list; the flag is what tells them apart.
    return { templatesIn (read.root.get()), read.isDamaged() };
}

std::vector<Template> readTemplateFile (const juce::File& file)
{
    return readTemplateList (file).templates;
}

tolvane::FileSave writeTemplateFile (const juce::File& file, const std::vector<Template>& list)
{
    juce::XmlElement root ("PADTEMPLATES");

    for (const auto& t : list)
    {
        // The root owns the new element, so the pointer is never deleted here.
        auto* element = root.createNewChildElement ("TEMPLATE");
        element->setAttribute ("name", t.name);
        // Flags are stored as 1 or 0, which getBoolAttribute reads back as true or false.
        element->setAttribute (key::corners, t.corners ? 1 : 0);

        for (int i = 0; i < 4; ++i)
        {
            element->setAttribute (key::axisTarget (i), t.axisTargets[(size_t) i]);
            element->setAttribute (key::cornerTarget (i), t.cornerTargets[(size_t) i]);
            element->setAttribute (key::cornerDown (i), t.cornerDown[(size_t) i] ? 1 : 0);
        }
    }

    return tolvane::saveXmlFile (file, root, tolvane::WhenUnreadable::keepAside);
}
}
