// The editor's wiring of the right-click menus and the MIDI links menu.
#include "editor/VeskTolvaneEditor.h"

void VeskTolvaneEditor::wireMenus()
{
}
