/*
 * Puts up a two-button question without blocking and turns the button number that comes back into
 * a bool.
 */
#include "ui/AskFirst.h"

namespace vesk::tolvane::ui
{
void askFirst (juce::Component* over, juce::MessageBoxIconType icon, const juce::String& title,
               const juce::String& question, const juce::String& yes, std::function<void (bool yes)> answer)
{
    // The first button added gives 1 and CANCEL gives 0, so the order matters; answer is called
    // unchecked and must not be empty.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (icon)
                                      .withTitle (title)
                                      .withMessage (question)
                                      .withButton (yes)
                                      .withButton ("CANCEL")
                                      .withAssociatedComponent (over),
                                  [answer = std::move (answer)] (int result) { answer (result == 1); });
}
}
