/*
 * Sets LV2_PATH for programs started later; it lists bundles' parent folders.
 */
#include "tests/e2e/ArdourLv2Path.h"

#include <cstdlib>

namespace vesk::test
{
void pointLv2PathAtTheBuild()
{
    setenv ("LV2_PATH", (juce::File (VESK_LV2_BUNDLE_DIR).getParentDirectory().getFullPathName() + ":/usr/lib/lv2").toRawUTF8(), 1);
}
}
