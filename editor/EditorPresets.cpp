// The PRESETS menu, stepping through the factory presets and saving a user preset.
#include "editor/VeskTolvaneEditor.h"

#include "engine/presets/FactoryPresets.h"
#include "files/StrictXml.h"
#include "files/UpperCase.h"
#include "files/XmlFileSave.h"
#include "processor/DamagedValues.h"
#include "processor/UserPresetFiles.h"
#include "processor/VeskTolvaneProcessor.h"
#include "ui/AskFirst.h"
#include "ui/HistoryPanel.h"

#include <algorithm>

namespace
{
namespace tol = vesk::tolvane;

constexpr int firstUserItem = 1000;
const char* const presetExtension = vesk::tolvane::kUserPresetExtension;

juce::String factoryLine (const juce::String& presetName)
{
    return "PRESET  |  " + vesk::tolvane::upperCase (presetName) + "  |  UNDO BRINGS BACK WHAT YOU HAD";
}

juce::String headerFor (const juce::String& category)
{
    return category == "INIT" ? category : category + "S";
}
}

void VeskTolvaneEditor::wirePresets()
{
    presetButton.onClick = [this] { showPresetMenu(); };
    previousKey.onClick = [this] { stepPreset (-1); };
    nextKey.onClick = [this] { stepPreset (+1); };
    saveKey.onClick = [this] { savePreset(); };
    skinButton.onClick = [this] { showViewMenu(); };
}

//==============================================================================
juce::Array<juce::File> VeskTolvaneEditor::findUserPresets()
{
    const auto folder = VeskTolvaneProcessor::getUserPresetFolder();

    if (! folder.isDirectory())
        return {};

    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetExtension);

    // By name, as a reader looks for one: "Rain 2" before "Rain 10", case aside.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               {
                   const int order = a.getFileNameWithoutExtension().compareNatural (b.getFileNameWithoutExtension());
                   return order != 0 ? order < 0 : a.getFileName() < b.getFileName();
               });

    return files;
}

juce::PopupMenu VeskTolvaneEditor::buildPresetMenu (const juce::Array<juce::File>& userFiles) const
{
    juce::PopupMenu menu;
    const auto& presets = tol::getFactoryPresets();
    const int current = audioProcessor.getCurrentProgram();

    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& preset = presets[i];

        if (i == 0 || preset.category != presets[i - 1].category)
            menu.addSectionHeader (headerFor (preset.category));

        const bool ticked = (int) i == current && audioProcessor.presetName == preset.name;
        menu.addItem ((int) i + 1, preset.name, true, ticked);
    }

    if (! userFiles.isEmpty())
    {
        juce::PopupMenu mine;

        for (int k = 0; k < userFiles.size(); ++k)
            mine.addItem (firstUserItem + k, tol::userPresetName (userFiles.getReference (k)));

        menu.addSubMenu ("MY PRESETS", mine);
    }

    return menu;
}

void VeskTolvaneEditor::showPresetMenu()
{
    auto userFiles = findUserPresets();
    auto menu = buildPresetMenu (userFiles);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&presetButton),
                        [safe = juce::Component::SafePointer<VeskTolvaneEditor> (this),
                         files = std::move (userFiles)] (int itemId)
                        {
                            if (safe != nullptr)
                                safe->choosePreset (itemId, files);
                        });
}

void VeskTolvaneEditor::choosePreset (int itemId, const juce::Array<juce::File>& userFiles)
{
    if (itemId <= 0)
        return;

    if (itemId < firstUserItem)
    {
        // Only ids the menu made reach here; any other would load nothing and must say nothing.
        if (itemId > (int) tol::getFactoryPresets().size())
            return;

        audioProcessor.loadFactoryPreset (itemId - 1);
        say (factoryLine (audioProcessor.presetName));
        return;
    }

    const int k = itemId - firstUserItem;

    if (k < userFiles.size())
        loadUserPreset (userFiles.getReference (k));
}

bool VeskTolvaneEditor::loadUserPreset (const juce::File& file)
{
    auto read = audioProcessor.readPresetFile (file);

    // A file deleted since the menu was built, or one that is no preset, changes
    // nothing; a damaged one says so, since the user asked for it.
    if (! read.has_value())
    {
        if (tol::readStrictXmlFile (file).isDamaged())
            say ("PRESET  |  " + vesk::tolvane::upperCase (file.getFileNameWithoutExtension()) + "  |  DAMAGED, NOT LOADED");

        return false;
    }

    // A preset changes the sound, never the threads, the freeze, the tempo or the
    // crossing; the mixer stays too while it is locked.
    auto& values = read->values;
    const auto keep = [this, &values] (int row) { values[(size_t) row] = rawValue (row); };

    keep (tol::param::freeze);
    keep (tol::param::tempo);

    for (int row = tol::param::thread; row <= tol::param::weave; ++row)
        keep (row);

    keep (tol::param::mixLock);

    if (rawValue (tol::param::mixLock) >= 0.5f)
        for (int row = tol::param::mix; row <= tol::param::output; ++row)
            keep (row);

    for (int row = tol::param::ondrelOn; row <= tol::param::ondrelPadY; ++row)
        keep (row);

    const VeskTolvaneProcessor::Held old { audioProcessor.presetName, audioProcessor.factory };
    const auto name = tol::userPresetName (file);

    audioProcessor.setValues (values, tol::ui::HistoryPanel::name ("PRESET  " + name));
    audioProcessor.presetName = name;
    audioProcessor.factory = 0;
    audioProcessor.addHeldStep (old);

    audioProcessor.original.reset();
    audioProcessor.atOriginal = false;

    // Values the file spells otherwise ("0,35") are named: the rest was loaded.
    const auto damaged = tol::describeDamagedValues (read->damagedRows);
    say ("PRESET  |  " + vesk::tolvane::upperCase (name) + (damaged.isEmpty() ? juce::String() : "  |  " + damaged));
    return true;
}

void VeskTolvaneEditor::stepPreset (int delta)
{
    const int n = (int) tol::getFactoryPresets().size();

    if (n == 0)
        return;

    const int c = audioProcessor.getCurrentProgram();
    audioProcessor.loadFactoryPreset (((delta + c) % n + n) % n);
    say (factoryLine (audioProcessor.presetName));
}

//==============================================================================
void VeskTolvaneEditor::savePreset()
{
    const auto folder = VeskTolvaneProcessor::getUserPresetFolder();

    // The chooser then opens where MY PRESETS are read from.
    if (! folder.isDirectory())
        folder.createDirectory();

    fileChooser = std::make_unique<juce::FileChooser> ("Save these settings",
                                                       tol::userPresetFile (folder, audioProcessor.presetName),
                                                       juce::String ("*") + presetExtension,
                                                       true);

    SaveAnswer done = [safe = juce::Component::SafePointer<VeskTolvaneEditor> (this)] (const juce::File& chosen)
    {
        if (safe != nullptr)
            safe->savePresetAs (chosen);
    };

    // The chooser asks nothing: whether a preset is replaced is asked once, in
    // savePresetAs, by the preset's name, however the name was typed.
    const int browserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;

    if (showSaveChooser)
    {
        showSaveChooser (*fileChooser, browserFlags, std::move (done));
        return;
    }

    fileChooser->launchAsync (browserFlags, [answer = std::move (done)] (const juce::FileChooser& chooser)
                              { answer (chooser.getResult()); });
}

void VeskTolvaneEditor::savePresetAs (const juce::File& chosen)
{
    // Cancelled.
    if (chosen == juce::File())
        return;

    // Whatever was typed ("Dusk/Dawn", ".."), the preset is one file directly in
    // the preset folder; two names may share it, so an existing one is asked about.
    const auto folder = VeskTolvaneProcessor::getUserPresetFolder();
    auto name = tol::typedPresetName (folder, chosen, audioProcessor.presetName);

    if (tol::presetNameShowsNothing (name))
    {
        say ("NOT SAVED  |  THE NAME SHOWS NOTHING  |  TYPE ONE WITH A LETTER OR A FIGURE IN IT");
        return;
    }

    auto file = tol::userPresetFile (folder, name);

    if (! file.exists())
    {
        // A name that shows the same as one of MY PRESETS is that preset: it is
        // asked about by its own name, and replaced under it.
        const auto twin = tol::lookalikePresetFile (folder, name);

        if (twin == juce::File())
        {
            writeUserPreset (name, file);
            return;
        }

        file = twin;
        name = tol::userPresetName (twin);
    }

    auto answer = [safe = juce::Component::SafePointer<VeskTolvaneEditor> (this), name, file] (bool replace)
    {
        if (safe != nullptr && replace)
            safe->writeUserPreset (name, file);
    };

    if (askToReplace)
    {
        askToReplace (file, std::move (answer));
        return;
    }

    tol::ui::askFirst (this, juce::MessageBoxIconType::QuestionIcon, "REPLACE A PRESET", replaceQuestion (file), "REPLACE",
                       std::move (answer));
}

juce::String VeskTolvaneEditor::replaceQuestion (const juce::File& existing)
{
    return vesk::tolvane::upperCase (tol::userPresetName (existing)) + " IS ALREADY ONE OF MY PRESETS. REPLACE IT?";
}

bool VeskTolvaneEditor::writeUserPreset (const juce::String& name, const juce::File& file)
{
    const VeskTolvaneProcessor::Held old { audioProcessor.presetName, audioProcessor.factory };

    // The tree carries the name as typed; the file's name may differ from it.
    audioProcessor.presetName = name;

    const auto putBack = [this, &old]
    {
        audioProcessor.presetName = old.presetName;
        audioProcessor.factory = old.factory;
    };

    const auto tree = audioProcessor.makeStateTree();
    const auto xml = tree.isValid() ? tree.createXml() : nullptr;

    if (xml == nullptr)
    {
        putBack();
        return false;
    }

    // The user chose this very file, so one there that does not read is replaced.
    const auto save = tol::saveXmlFile (file, *xml, tol::WhenUnreadable::replace);

    // A preset that was not written must not lend the button its name.
    if (! save.saved)
    {
        putBack();
        say ("NOT SAVED  |  " + vesk::tolvane::upperCase (name) + "  |  " + save.problem);
        return false;
    }

    say ("SAVED  |  " + vesk::tolvane::upperCase (name) + "  |  MY PRESETS");
    return true;
}
