// The editor's wiring of the refresh timer, gestures and keys, the history toggle and the top-bar keys.
#include "editor/VeskTolvaneEditor.h"

void VeskTolvaneEditor::wireCore()
{
}
