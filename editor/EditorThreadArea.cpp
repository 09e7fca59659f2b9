// The editor's wiring of the thread area's keys and menus, and the shores zone's KEEP.
#include "editor/VeskTolvaneEditor.h"

void VeskTolvaneEditor::wireThreadArea()
{
}
