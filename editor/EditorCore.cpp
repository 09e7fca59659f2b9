// The top bar's own keys: undo and redo, the panels they open, the credits page.
#include "editor/VeskTolvaneEditor.h"

#include "processor/VeskTolvaneProcessor.h"

void VeskTolvaneEditor::wireCore()
{
    // UNDO, REDO, the title spot and the processor's status sink are set as the
    // editor is built, before this runs.
    randomKey.onClick = [this] { toggleRandomDock(); };
    resetKey.onClick = [this] { toggleResetPanel(); };
    padKey.onClick = [this] { toggleVeskPad(); };
    historyKey.onClick = [this] { toggleHistory(); };

    audioProcessor.undoManager.addChangeListener (this);
}
