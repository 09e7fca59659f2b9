// The pad window's menus (drive shape and rate, a target, the templates) and
// the dialog that names a new template. All of them answer later, on the
// message loop, and do nothing once the window is gone.
#include "ui/pad/PadPanel.h"

#include "files/TypedName.h"
#include "files/UpperCase.h"
#include "files/XmlFileSave.h"
#include "pad/PadKeys.h"
#include "pad/TemplateFile.h"
#include "ui/AskFirst.h"

#include <vector>

namespace vesk::pad
{
namespace
{
// How each axis is played, shown in the heading of its target menu.
constexpr const char* axisHints[] { " (left / right)", " (down / up)", " (scroll, Alt-drag)", " (Shift+scroll, Shift-drag)" };

juce::String padProperty (const Engine& engine, const juce::String& key)
{
    return engine.state.state.getChildWithName (kPadType).getProperty (key, juce::String()).toString();
}
}

void Panel::showMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult)
{
    if (openMenu)
    {
        openMenu (std::move (menu), target, std::move (onResult));
        return;
    }

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target), std::move (onResult));
}

void Panel::showChoice (juce::Button& button, const juce::String& title, int count, int current,
                        const std::function<juce::String (int)>& nameOf, std::function<void (int)> pick)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (title);

    for (int k = 0; k < count; ++k)
        menu.addItem (k + 1, nameOf (k), true, k == current);

    juce::Component::SafePointer<Panel> safe (this);

    showMenu (std::move (menu), button, [safe, pick = std::move (pick)] (int result)
    {
        if (safe == nullptr || result <= 0)
            return;

        pick (result - 1);
        safe->refresh();
    });
}

//==============================================================================
void Panel::showTargetMenu (int index)
{
    const int i = juce::jlimit (0, 3, index);
    const bool corners = engine.isCorners();
    const auto letter = corners ? cornerLetter (i) : axisLetter (i);
    const int current = engine.target (i);

    juce::PopupMenu menu;
    menu.addSectionHeader (corners ? "CORNER " + letter : letter + axisHints[i]);

    if (! corners)
        menu.addItem (midiLearnItem, "MIDI LEARN " + letter + "  -  right-click the pad for all four");

    menu.addItem (nothingItem, "NOTHING", true, current < 0);
    menu.addSeparator();

    // Groups keep the order in which they first appear in the target list.
    juce::StringArray groupNames;
    std::vector<juce::PopupMenu> groups;

    for (size_t p = 0; p < engine.targets.size(); ++p)
    {
        const auto group = engine.groupOf ? engine.groupOf ((int) p) : juce::String();
        int g = groupNames.indexOf (group);

        if (g < 0)
        {
            g = groupNames.size();
            groupNames.add (group);
            groups.emplace_back();
        }

        groups[(size_t) g].addItem ((int) p + 1, targetName ((int) p), true, (int) p == current);
    }

    if (groups.size() == 1 && groupNames[0].isEmpty())
    {
        for (juce::PopupMenu::MenuItemIterator it (groups.front()); it.next();)
            menu.addItem (it.getItem());
    }
    else
    {
        for (size_t g = 0; g < groups.size(); ++g)
            menu.addSubMenu (groupNames[(int) g].isEmpty() ? juce::String ("OTHER") : groupNames[(int) g], groups[g]);
    }

    juce::Component::SafePointer<Panel> safe (this);

    showMenu (std::move (menu), targetButtons[(size_t) i], [safe, i] (int result)
    {
        if (safe != nullptr)
            safe->targetChosen (i, result);
    });
}

void Panel::targetChosen (int i, int result)
{
    if (result <= 0)
        return;

    if (result == midiLearnItem)
    {
        if (onMidiLearn)
            onMidiLearn ({ i }, "PAD " + axisLetter (i), &targetButtons[(size_t) i]);

        return;
    }

    const int position = result == nothingItem ? -1 : result - 1;
    const bool corners = engine.isCorners();
    beginStep ((corners ? "CORNER " + cornerLetter (i) : axisLetter (i)) + "  " + stepTargetName (engine.target (i))
               + " > " + stepTargetName (position));
    engine.endTouch();

    const auto key = corners ? key::cornerTarget (i) : key::axisTarget (i);
    const bool known = position >= 0 && (size_t) position < engine.targets.size() && engine.targets[(size_t) position] != nullptr;
    engine.set (key, known ? engine.targets[(size_t) position]->paramID : juce::String());
    engine.set (key::templateName, juce::String());
    refresh();
}

//==============================================================================
void Panel::showTemplates()
{
    const auto current = engine.templateName();

    juce::PopupMenu menu;
    menu.addSectionHeader ("PAD TEMPLATES");

    for (size_t k = 0; k < engine.templates.size(); ++k)
    {
        const auto& t = engine.templates[k];
        menu.addItem ((int) k + 1, t.name + (t.corners ? "   (CORNERS)" : ""), true, t.name == current);
    }

    // Read now and kept with the answer: item 1000 + k means this list's template k.
    auto read = readTemplateList (engine.userTemplateFile);
    auto user = std::move (read.templates);

    if (read.damaged)
        say ("PAD  |  " + vesk::tolvane::upperCase (engine.userTemplateFile.getFileName())
             + " CANNOT BE READ  |  IT IS KEPT ASIDE WHEN YOU NEXT SAVE A TEMPLATE");

    if (! user.empty())
    {
        menu.addSectionHeader ("YOURS");
        juce::PopupMenu deleting;

        for (size_t k = 0; k < user.size(); ++k)
        {
            menu.addItem (firstUserTemplateItem + (int) k, user[k].name, true, user[k].name == current);
            deleting.addItem (firstDeleteItem + (int) k, user[k].name);
        }

        menu.addSubMenu ("DELETE ONE OF YOURS", deleting);
    }

    menu.addSeparator();
    menu.addItem (saveTemplateItem, "SAVE THIS PAD AS A TEMPLATE...");

    juce::Component::SafePointer<Panel> safe (this);

    showMenu (std::move (menu), templatesButton, [safe, user = std::move (user)] (int result)
    {
        if (safe != nullptr)
            safe->templateChosen (result, user);
    });
}

void Panel::templateChosen (int result, const std::vector<Template>& user)
{
    if (result <= 0)
        return;

    const auto inRange = [] (int k, size_t size) { return k >= 0 && (size_t) k < size; };

    const auto apply = [this] (const Template& t)
    {
        beginStep (t.name);
        engine.applyTemplate (t, true);
        say ("PAD  |  " + engine.templateName());
    };

    if (result < firstUserTemplateItem)
    {
        if (inRange (result - 1, engine.templates.size()))
            apply (engine.templates[(size_t) (result - 1)]);
    }
    else if (result < firstDeleteItem)
    {
        if (inRange (result - firstUserTemplateItem, user.size()))
            apply (user[(size_t) (result - firstUserTemplateItem)]);
    }
    else if (result < saveTemplateItem)
    {
        if (inRange (result - firstDeleteItem, user.size()))
            askThenDeleteTemplate (user[(size_t) (result - firstDeleteItem)].name);
    }
    else
    {
        askTemplateName();
    }

    refresh();
}

//==============================================================================
juce::String Panel::deleteQuestion (const juce::String& name)
{
    return "DELETE " + name + " FROM YOUR PAD TEMPLATES? UNDO CANNOT TAKE IT BACK.";
}

void Panel::askThenDeleteTemplate (const juce::String& name)
{
    // The template file is outside the history: a deleted template is gone for
    // good, so it goes only once the user has said yes.
    auto answer = [safe = juce::Component::SafePointer<Panel> (this), name] (bool remove)
    {
        if (safe != nullptr && remove)
            safe->deleteTemplate (name);
    };

    if (askToDelete)
    {
        askToDelete (name, std::move (answer));
        return;
    }

    tolvane::ui::askFirst (this, juce::MessageBoxIconType::WarningIcon, "DELETE A PAD TEMPLATE", deleteQuestion (name),
                           "DELETE", std::move (answer));
}

void Panel::deleteTemplate (const juce::String& name)
{
    // Read afresh: the file may have changed while the question was open.
    auto list = engine.userTemplates();
    std::erase_if (list, [&name] (const Template& t) { return t.name == name; });

    // A file that could not be written still holds the template.
    const auto save = engine.writeUserTemplates (list);
    const auto aboutFile = tolvane::describeSave (save);
    say ((save.saved ? "PAD  |  TEMPLATE DELETED" : "PAD  |  NOT DELETED")
         + (aboutFile.isEmpty() ? juce::String() : "  |  " + aboutFile));
    refresh();
}

//==============================================================================
void Panel::askTemplateName()
{
    auto* window = new juce::AlertWindow ("SAVE THE PAD", "A name for this pad template", juce::MessageBoxIconType::NoIcon, this);
    window->addTextEditor ("name", "MY PAD");
    window->addButton ("SAVE", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<Panel> safe (this);
    juce::Component::SafePointer<juce::AlertWindow> dialog (window);

    // The dialog deletes itself once its answer has been heard.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safe, dialog] (int result)
    {
        if (dialog == nullptr)
            return;

        // Pasted from a terminal, a name may hold a bell or a colour code: no template keeps them.
        const auto name = vesk::tolvane::upperCase (vesk::tolvane::cleanTypedName (dialog->getTextEditorContents ("name")).trim());

        if (result != 1 || safe == nullptr || name.isEmpty())
            return;

        safe->saveTemplateAs (name);
    }), true);
}

void Panel::saveTemplateAs (const juce::String& name)
{
    Template t;
    t.name = name;
    t.corners = engine.isCorners();

    for (int i = 0; i < 4; ++i)
    {
        t.axisTargets[(size_t) i] = padProperty (engine, key::axisTarget (i));
        t.cornerTargets[(size_t) i] = padProperty (engine, key::cornerTarget (i));
        t.cornerDown[(size_t) i] = engine.cornerDown (i);
    }

    // A name that exists is replaced and moves to the end of the list.
    const auto list = replaceByName (engine.userTemplates(), t);

    const auto save = engine.writeUserTemplates (list);

    // Nothing was saved when the file could not be written: the pad takes no name.
    if (! save.saved)
    {
        say ("PAD  |  " + name + "  |  " + tolvane::describeSave (save));
        return;
    }

    // Saving writes a file, which no undo takes back; the pad's setup stays as
    // it is and only takes the name it was saved under, so that is no step either.
    engine.setOutsideHistory (key::templateName, name);
    const auto aboutFile = tolvane::describeSave (save);
    say ("PAD  |  SAVED AS " + name + (aboutFile.isEmpty() ? juce::String() : "  |  " + aboutFile));
    refresh();
}
}
