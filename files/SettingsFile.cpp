#include "files/SettingsFile.h"

#include "files/StrictXml.h"
#include "files/XmlFileSave.h"

#include <cstring>

namespace vesk::tolvane
{
namespace
{
// The framework's properties-file tags: files written by its PropertiesFile load here and back.
constexpr auto fileTag = "PROPERTIES";
constexpr auto valueTag = "VALUE";
constexpr auto nameAttribute = "name";
constexpr auto valueAttribute = "val";
}

SettingsFile::SettingsFile (const juce::File& fileToUse, int millisecondsBeforeSavingToUse)
    : juce::PropertySet (false),
      file (fileToUse),
      millisecondsBeforeSaving (millisecondsBeforeSavingToUse)
{
    // The framework's reader would take a cut file as empty and the next save
    // would write over what was left of it.
    keptAside = moveAsideIfUnreadable (file);
    load();
}

SettingsFile::~SettingsFile()
{
    saveIfNeeded();
}

void SettingsFile::load()
{
    const auto read = readStrictXmlFile (file);

    if (read.root == nullptr || ! read.root->hasTagName (fileTag))
        return;

    const juce::ScopedLock held (getLock());

    for (auto* value : read.root->getChildWithTagNameIterator (valueTag))
    {
        const auto name = value->getStringAttribute (nameAttribute);

        if (name.isEmpty())
            continue;

        // A value that is XML (the audio set-up) is stored as an element, as the framework does.
        if (const auto* element = value->getFirstChildElement())
            getAllProperties().set (name, element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        else
            getAllProperties().set (name, value->getStringAttribute (valueAttribute));
    }
}

FileSave SettingsFile::save()
{
    const juce::ScopedLock held (getLock());
    stopTimer();

    juce::XmlElement document (fileTag);
    const auto& stored = getAllProperties();

    for (int i = 0; i < stored.size(); ++i)
    {
        auto* value = document.createNewChildElement (valueTag);
        value->setAttribute (nameAttribute, stored.getAllKeys()[i]);

        // Only a value that is a well-formed document itself (the audio set-up) is
        // kept as an element: the framework's lenient parser also takes "<3" for
        // one, which no reader would take back, and reads past the end of text
        // that is no UTF-8.
        const auto& text = stored.getAllValues()[i];

        if (auto element = parseStrictXml (text.toRawUTF8(), std::strlen (text.toRawUTF8())))
            value->addChildElement (element.release());
        else
            value->setAttribute (valueAttribute, stored.getAllValues()[i]);
    }

    auto saved = saveXmlFile (file, document, WhenUnreadable::keepAside);

    if (saved.saved)
        needsWriting = false;

    return saved;
}

FileSave SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock held (getLock());

    if (! needsWriting)
        return { true, {}, {} };

    return save();
}

bool SettingsFile::needsSaving() const
{
    const juce::ScopedLock held (getLock());
    return needsWriting;
}

void SettingsFile::propertyChanged()
{
    needsWriting = true;

    if (millisecondsBeforeSaving >= 0)
        startTimer (juce::jmax (1, millisecondsBeforeSaving));
}

void SettingsFile::timerCallback()
{
    const auto saved = saveIfNeeded();

    // Nobody waits on this save; it is tried again with the next change and at quit.
    if (! saved.saved)
        juce::Logger::writeToLog ("The settings were not saved to " + file.getFullPathName() + ": " + saved.problem.toLowerCase());
}
}
