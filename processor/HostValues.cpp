/*
 * Sends each parameter's present value to its listeners as a change, and does nothing outside the
 * LV2 wrapper.
 */
#include "processor/HostValues.h"

namespace vesk::tolvane
{
void announceEveryValue (juce::AudioProcessor& processor)
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_LV2)
        return;

    for (auto* parameter : processor.getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}
}
