// The editor's wiring of the RANDOM dock, the RESET chooser and the pad window.
#include "editor/VeskTolvaneEditor.h"

void VeskTolvaneEditor::wireDocks()
{
}
