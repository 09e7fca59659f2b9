#include "tests/editor/ThreadsRig.h"

#include <gtest/gtest.h>

namespace
{
namespace editor_map_folder_test
{
namespace
{
using namespace vesk::test;
using namespace vesk::test::threads;

using EditorMapFolderTest = ThreadsTest;

// A folder chosen once and missing now (deleted, renamed, on a disk not mounted)
// is not asked for again as if none had been chosen: the map names it, and
// FOLDER is there to find it again.
TEST_F (EditorMapFolderTest, AMissingMapFolderIsShownNotAskedFor)
{
    openEditor();
    const auto gone = folder.getChildFile ("Unmounted Disk").getChildFile ("Field Notes");
    processor->map.setFolder (gone);

    editor->showMap (true);
    EXPECT_TRUE (editor->mapView.isVisible());
    EXPECT_EQ (folderAsks, 0);
    EXPECT_EQ (editor->mapView.headerText(), "MAP  |  MISSING: FIELD NOTES");
    EXPECT_EQ (processor->map.folder, gone);

    editor->mapView.folderButton.onClick();
    EXPECT_EQ (folderAsks, 1);
}
}
} // namespace editor_map_folder_test
}
