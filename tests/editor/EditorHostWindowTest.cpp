// Who may size the editor's window: the standalone's window and the user, or,
// in a plug-in host, the editor alone (view menu and corner), which the host follows.
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

namespace
{
namespace editor_host_window_test
{
namespace
{
using namespace vesk::test;
using EditorHostWindowTest = EditorTest;

TEST_F (EditorHostWindowTest, InAPluginHostTheEditorSizesItsWindowAlone)
{
    using Wrapper = juce::AudioProcessor::WrapperType;

    for (const auto& [wrapper, hostResizes] : { std::pair { Wrapper::wrapperType_Standalone, true },
                                               std::pair { Wrapper::wrapperType_LV2, false } })
    {
        open (wrapper);
        EXPECT_EQ (editor->isResizable(), hostResizes) << (int) wrapper;

        // Either way the corner resizer stays, within the limits and the aspect.
        bool corner = false;
        for (auto* child : editor->getChildren())
            corner = corner || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr;
        EXPECT_TRUE (corner);

        auto* constrainer = editor->getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1000.0 / 864.0, 1e-9);
        EXPECT_EQ (constrainer->getMinimumWidth(), 700);
        EXPECT_EQ (constrainer->getMaximumWidth(), 1750);

        editor->setBoundsConstrained ({ 0, 0, 1300, 900 });
        EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 1000.0 / 864.0, 0.005);
    }
}
}
} // namespace editor_host_window_test
}
