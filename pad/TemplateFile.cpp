#include "pad/TemplateFile.h"

#include "pad/PadKeys.h"

namespace vesk::pad
{
std::vector<Template> readTemplateFile (const juce::File& file)
{
    std::vector<Template> list;

    if (! file.existsAsFile())
        return list;

    const auto root = juce::XmlDocument::parse (file);

    if (root == nullptr)
        return list;

    for (const auto* element : root->getChildIterator())
    {
        Template t;
        t.name = element->getStringAttribute ("name");
        t.corners = element->getBoolAttribute (key::corners);

        for (int i = 0; i < 4; ++i)
        {
            t.axisTargets[(size_t) i] = element->getStringAttribute (key::axisTarget (i));
            t.cornerTargets[(size_t) i] = element->getStringAttribute (key::cornerTarget (i));
            t.cornerDown[(size_t) i] = element->getBoolAttribute (key::cornerDown (i));
        }

        list.push_back (std::move (t));
    }

    return list;
}

bool writeTemplateFile (const juce::File& file, const std::vector<Template>& list)
{
    juce::XmlElement root ("PADTEMPLATES");

    for (const auto& t : list)
    {
        auto* element = root.createNewChildElement ("TEMPLATE");
        element->setAttribute ("name", t.name);
        element->setAttribute (key::corners, t.corners ? 1 : 0);

        for (int i = 0; i < 4; ++i)
        {
            element->setAttribute (key::axisTarget (i), t.axisTargets[(size_t) i]);
            element->setAttribute (key::cornerTarget (i), t.cornerTargets[(size_t) i]);
            element->setAttribute (key::cornerDown (i), t.cornerDown[(size_t) i] ? 1 : 0);
        }
    }

    file.getParentDirectory().createDirectory();

    // Written whole beside the file, then renamed over it: a reader never meets
    // half a file, and a full disk leaves the old templates as they were.
    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        root.writeTo (out, {});
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
}
