/*
 * Walks a saved session's XML down to one plug-in on one track, takes the host's values straight
 * from its elements and the plug-in's own state out of a base64 chunk. A missing or undecodable
 * chunk ends the search with what was gathered so far, so a null state can come with filled
 * controls. That null may go on to valuesOf, which gives an empty map for it.
 */
#include "tests/e2e/ArdourSavedVst3.h"

#include "processor/PluginStateBlob.h"
#include "tests/e2e/ArdourVst3Scan.h"

#include <cstring>

namespace vesk::test
{
SavedVst3 savedVst3 (const juce::File& sessionFile, const juce::String& track)
{
    SavedVst3 saved;
    const auto session = juce::parseXML (sessionFile);
    if (session == nullptr || session->getChildByName ("Routes") == nullptr)
        return saved;

    for (auto* route : session->getChildByName ("Routes")->getChildIterator())
        if (route->getStringAttribute ("name") == track)
            for (auto* processor : route->getChildWithTagNameIterator ("Processor"))
                if (processor->getStringAttribute ("unique-id") == vst3ClassId)
                {
                    for (auto* control : processor->getChildWithTagNameIterator ("Controllable"))
                        if (control->hasAttribute ("parameter"))
                            saved.controls[control->getIntAttribute ("parameter")] = (float) control->getDoubleAttribute ("value");

                    const auto* vst3 = processor->getChildByName ("vst3");
                    const auto* chunk = vst3 != nullptr ? vst3->getChildByName ("chunk") : nullptr;
                    juce::MemoryOutputStream stream;
                    if (chunk == nullptr || ! juce::Base64::convertFromBase64 (stream, chunk->getAllSubText().trim()))
                        return saved;

                    const auto* bytes = static_cast<const char*> (stream.getData());
                    // The state starts somewhere inside the stream, so its mark is searched for
                    // byte by byte, and the first match is final whatever unwrapState returns. A
                    // 20-byte stream is tried at offsets 0 to 11; one of 8 bytes or fewer is not
                    // read at all.
                    for (size_t at = 0; at + 8 < stream.getDataSize(); ++at)
                        if (std::memcmp (bytes + at, "VC2!", 4) == 0)
                        {
                            saved.state = tolvane::pluginstate::unwrapState (bytes + at, (int) (stream.getDataSize() - at));
                            break;
                        }
                    return saved;
                }
    return saved;
}

std::map<juce::String, float> valuesOf (const juce::XmlElement* state)
{
    std::map<juce::String, float> values;
    if (state != nullptr)
        for (auto* param : state->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = (float) param->getDoubleAttribute ("value");
    return values;
}
}
