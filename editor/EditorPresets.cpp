// The editor's wiring of the presets menu, stepping and saving, and the view menu.
#include "editor/VeskTolvaneEditor.h"

void VeskTolvaneEditor::wirePresets()
{
}
