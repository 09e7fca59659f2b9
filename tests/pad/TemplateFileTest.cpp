/*
 * Checks that user pad templates survive being written to and read from an XML file, and that a
 * bad file or a failed write does no harm. Some tests go through the engine of a PadRig pointed at
 * the file, others call the read and write functions directly. readTemplateFile gives just the
 * list, while readTemplateList also tells a damaged file from one that is missing. Each test works
 * in a scratch folder of its own, which is removed when the test ends.
 */
#include "PadRig.h"

#include "pad/TemplateFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/NameClasses.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace
{
namespace template_file_test
{
using vesk::pad::Template;
using vesk::test::PadRig;

namespace
{
// A folder of its own for each test, under the test run's temporary home.
struct TemplateFolder
{
    // The `folder` member already holds a name not yet in use when this body runs, and the body
    // then creates it. Deleting recursively also clears whatever a test left beside the file.
    TemplateFolder() { folder.createDirectory(); }
    ~TemplateFolder() { folder.deleteRecursively(); }

    juce::File file() const { return folder.getChildFile ("Pad Templates.xml"); }

    juce::File folder = vesk::test::scratchFolder()
                            .getNonexistentChildFile ("pad-templates", "");
};

Template corner (const char* name)
{
    Template t;
    t.name = name;
    t.corners = true;
    // An empty slot between filled ones and alternating switches make a shifted or dropped index
    // visible in the comparison.
    t.cornerTargets = { "size", "", "bits", "weave" };
    t.cornerDown = { true, false, true, false };
    return t;
}

Template axes (const char* name)
{
    Template t;
    t.name = name;
    // Has an empty slot and, on purpose, an id no parameter has.
    t.axisTargets = { "pitch", "position", "", "noSuchParameter" };
    return t;
}

void expectSame (const Template& a, const Template& b)
{
    EXPECT_EQ (a.name, b.name);
    EXPECT_EQ (a.corners, b.corners);
    EXPECT_EQ (a.axisTargets, b.axisTargets);
    EXPECT_EQ (a.cornerTargets, b.cornerTargets);
    EXPECT_EQ (a.cornerDown, b.cornerDown);
}

ino_t inodeOf (const juce::File& file)
{
    struct stat info {};
    // Returns 0 when the file cannot be examined, so a missing file does not pass for an existing
    // one.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : 0;
}
}

TEST (PadTemplateFile, WritesAndReadsBackTheSameTemplatesInOrder)
{
    TemplateFolder folder;
    PadRig rig (folder.file());

    const std::vector<Template> list { corner ("MY CORNERS"), axes ("MY AXES") };
    rig.engine->writeUserTemplates (list);

    const auto read = rig.engine->userTemplates();
    ASSERT_EQ (read.size(), 2u);
    expectSame (read[0], list[0]);
    expectSame (read[1], list[1]);

    // An id that names no target survives the trip and resolves to nothing when used.
    rig.engine->applyTemplate (read[1], false);
    EXPECT_EQ (rig.engine->axisTarget (3), -1);
    // "pitch" is target 6, so the unknown id in the last slot did not disturb the ones before it.
    EXPECT_EQ (rig.engine->axisTarget (0), 6);
}

// A template named with what no document holds (a bell, U+FFFE, a byte that is
// no UTF-8): the file still reads, every template in it, that one as carried.
TEST (PadTemplateFile, TemplatesNamedWithEveryKindOfCharacterReadBack)
{
    TemplateFolder folder;

    for (const auto& c : vesk::test::nameClasses())
    {
        SCOPED_TRACE (c.kind);
        auto named = axes ("");
        named.name = c.name;
        // The awkward name goes second, behind an ordinary template, so that the checks notice if
        // it spoils the whole document or only its own entry.
        ASSERT_TRUE (vesk::pad::writeTemplateFile (folder.file(), { corner ("FIRST"), named }).saved);

        const auto read = vesk::pad::readTemplateList (folder.file());
        EXPECT_FALSE (read.damaged);
        ASSERT_EQ (read.templates.size(), 2u);
        // `carried` is the form of the name expected back, which can differ from what was written
        // when XML cannot hold it.
        EXPECT_EQ (read.templates[1].name, c.carried);
        EXPECT_EQ (read.templates[1].axisTargets, named.axisTargets);
    }
}

TEST (PadTemplateFile, IsXmlWithCrLfLinesAndTheAttributesInOrder)
{
    TemplateFolder folder;
    ASSERT_TRUE (vesk::pad::writeTemplateFile (folder.file(), { corner ("ONE") }).saved);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (folder.file().loadFileAsData (bytes));
    const auto text = bytes.toString();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("<PADTEMPLATES>\r\n"));
    // Once each CR LF pair is removed, any line feed left over would have been a bare one.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    // The root tag contains "TEMPLATE" too, but not directly after "<", so this starts inside the
    // first template's own tag.
    const auto element = text.fromFirstOccurrenceOf ("<TEMPLATE", false, false);
    juce::StringArray order { "name=", "corners=\"1\"", "t0=", "c0=\"size\"", "d0=\"1\"", "t1=", "c1=", "d1=\"0\"",
                              "t2=", "c2=\"bits\"", "d2=\"1\"", "t3=", "c3=\"weave\"", "d3=\"0\"" };
    int from = 0;

    for (const auto& attribute : order)
    {
        // Each search begins at the previous hit, so an attribute that comes too early is not
        // found and gives -1. The jmax below then keeps the old position, and the following
        // attributes are still judged on their own.
        const int at = element.indexOf (from, attribute);
        EXPECT_GE (at, from) << attribute;
        from = juce::jmax (from, at);
    }
}

TEST (PadTemplateFile, ReplacesTheFileByRenameAndLeavesNothingBeside)
{
    TemplateFolder folder;
    const auto file = folder.file();

    ASSERT_TRUE (vesk::pad::writeTemplateFile (file, { axes ("FIRST") }).saved);
    // The inode identifies the file itself, not its name. Writing into the existing file would
    // keep the number, while renaming a new file over it changes it.
    const auto firstInode = inodeOf (file);
    ASSERT_TRUE (vesk::pad::writeTemplateFile (file, { axes ("SECOND"), axes ("THIRD") }).saved);

    // A new file took the old one's name: no reader ever saw a half-written one.
    EXPECT_NE (inodeOf (file), firstInode);
    // A leftover temporary file would make this 2.
    EXPECT_EQ (folder.folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);

    const auto read = vesk::pad::readTemplateFile (file);
    ASSERT_EQ (read.size(), 2u);
    EXPECT_EQ (read[0].name, "SECOND");
}

TEST (PadTemplateFile, MakesItsMissingFolder)
{
    TemplateFolder folder;
    // Two levels of folders are missing here, so creating just the direct parent would not be
    // enough.
    const auto deep = folder.folder.getChildFile ("Quendral").getChildFile ("VESK TOLVANE").getChildFile ("Pad Templates.xml");

    EXPECT_TRUE (vesk::pad::writeTemplateFile (deep, { axes ("DEEP") }).saved);
    EXPECT_EQ (vesk::pad::readTemplateFile (deep).size(), 1u);
}

TEST (PadTemplateFile, SavingUnderAnExistingNameReplacesItAndMovesItLast)
{
    // "A" appears twice, and both have to go: A, B, A, C becomes B, C and the new A. The others
    // keep their order.
    const std::vector<Template> list { axes ("A"), corner ("B"), axes ("A"), axes ("C") };
    const auto replaced = vesk::pad::replaceByName (list, corner ("A"));

    ASSERT_EQ (replaced.size(), 3u);
    EXPECT_EQ (replaced[0].name, "B");
    EXPECT_EQ (replaced[1].name, "C");
    EXPECT_EQ (replaced[2].name, "A");
    EXPECT_TRUE (replaced[2].corners);
}

TEST (PadTemplateFile, ReadsAnyRootAndAnyChildTagAndFillsWhatIsMissing)
{
    TemplateFolder folder;
    // Tag names do not matter to the reader, only attributes do. The bare second child still
    // counts as a template, with an empty name and every field at its default.
    folder.file().replaceWithText ("<OTHER><ANYTHING name=\"LOOSE\" corners=\"1\" c2=\"pan\" d2=\"1\"/><X/></OTHER>");

    const auto read = vesk::pad::readTemplateFile (folder.file());
    ASSERT_EQ (read.size(), 2u);
    EXPECT_EQ (read[0].name, "LOOSE");
    EXPECT_TRUE (read[0].corners);
    EXPECT_EQ (read[0].cornerTargets[2], "pan");
    EXPECT_TRUE (read[0].cornerDown[2]);
    EXPECT_FALSE (read[0].cornerDown[0]);
    EXPECT_EQ (read[1].name, "");
    EXPECT_FALSE (read[1].corners);
}

TEST (PadTemplateFile, ABrokenOrMissingFileLeavesTheFactoryTemplatesAlone)
{
    TemplateFolder folder;
    PadRig rig (folder.file());

    ASSERT_TRUE (rig.engine->userTemplates().empty()); // missing

    rig.engine->writeUserTemplates ({ corner ("ONE"), axes ("TWO") });
    juce::MemoryBlock whole;
    ASSERT_TRUE (folder.file().loadFileAsData (whole));

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };

    juce::MemoryBlock binary;
    // Appends the first byte in memory of each int, which on a little-endian machine runs through
    // 0 to 255 sixteen times.
    for (int n = 0; n < 4096; ++n)
        binary.append (&n, 1);

    // The closing root tag is 15 characters long, so a file cut by 16 bytes cannot hold it whole,
    // although the templates before it may be complete. The 26 is the length of the text without
    // its terminating zero.
    const Case cases[] {
        { "empty", {} },
        { "truncated", juce::MemoryBlock (whole.getData(), whole.getSize() * 2 / 3) },
        { "cut before the root closes", juce::MemoryBlock (whole.getData(), whole.getSize() - 16) },
        { "plain text", juce::MemoryBlock ("not a template file at all", 26) },
        { "binary", binary },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (folder.file().replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        EXPECT_TRUE (rig.engine->userTemplates().empty()) << c.what;
        // The factory templates are a separate list in the engine, so a failed read of the user's
        // file must leave all 12 in place.
        EXPECT_EQ (rig.engine->templates.size(), 12u) << c.what;
    }
}

TEST (PadTemplateFile, AHostileFileReadsAsDamagedAndEmpty)
{
    TemplateFolder folder;

    const std::string shapes[] {
        "<D>mn<?" "?>m",
        "<!DOCTYPE PADTEMPLATES SYSTEM \"/dev/zero\"><PADTEMPLATES><TEMPLATE name=\"&x;\"/></PADTEMPLATES>",
        "<!DOCTYPE P [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><P><T name=\"&b;\"/></P>",
        "<PADTEMPLATES><TEMPLATE name=\"\xff\xff\xff",
        "<PADTEMPLATES><TEMPLATE name=\"&#4294967361;\"/></PADTEMPLATES>",
        "<PADTEMPLATES><TEMPLATE name=\"A\" name=\"B\"/></PADTEMPLATES>",
    };

    for (const auto& shape : shapes)
    {
        // Written as raw bytes with an explicit size, since one of the shapes is not valid text.
        ASSERT_TRUE (folder.file().replaceWithData (shape.data(), shape.size()));
        const auto read = vesk::pad::readTemplateList (folder.file());
        EXPECT_TRUE (read.damaged) << shape;
        EXPECT_TRUE (read.templates.empty()) << shape;
    }

    folder.file().deleteFile();
    // No file is the normal state before the first save. Reporting it as damaged would confuse it
    // with a file that needs keeping.
    EXPECT_FALSE (vesk::pad::readTemplateList (folder.file()).damaged);
}

TEST (PadTemplateFile, ADamagedFileIsKeptAsideNotOverwritten)
{
    TemplateFolder folder;
    // The first template is complete and only the second breaks off. The file as a whole is
    // damaged all the same, and the user may still want to rescue "MINE" by hand.
    const juce::String damaged ("<PADTEMPLATES><TEMPLATE name=\"MINE\" t0=\"pitch\"/><TEMPLATE name=\"ALSO MINE\"");
    ASSERT_TRUE (folder.file().replaceWithText (damaged));

    const auto save = vesk::pad::writeTemplateFile (folder.file(), { axes ("NEW") });
    ASSERT_TRUE (save.saved);
    EXPECT_EQ (save.keptAside, folder.folder.getChildFile ("Pad Templates.xml.unreadable"));
    EXPECT_EQ (save.keptAside.loadFileAsString(), damaged);
    // Only "NEW" is there: nothing from the damaged file is merged into the new one.
    EXPECT_EQ (vesk::pad::readTemplateFile (folder.file()).size(), 1u);
}

TEST (PadTemplateFile, AWriteCutShortLeavesTheOldTemplates)
{
    TemplateFolder folder;
    std::vector<Template> twelve;

    for (int i = 0; i < 12; ++i)
        twelve.push_back (corner ("MINE"));

    ASSERT_TRUE (vesk::pad::writeTemplateFile (folder.file(), twelve).saved);
    // The size of a file with 12 templates becomes the limit, so the old content fits exactly and
    // a list of 13 cannot be written in full.
    const auto size = folder.file().getSize();
    twelve.push_back (axes ("ONE MORE"));

    vesk::tolvane::FileSave save;
    {
        // The limit applies to the process, so it is confined to this block and lifted before the
        // checks and any later writing.
        const vesk::test::FileSizeLimit limit ((rlim_t) size);
        save = vesk::pad::writeTemplateFile (folder.file(), twelve);
    }

    EXPECT_FALSE (save.saved);
    EXPECT_FALSE (save.problem.isEmpty());
    EXPECT_EQ (vesk::pad::readTemplateFile (folder.file()).size(), 12u);
    // Folders are counted too, so the failed attempt may leave neither a partial file nor anything
    // else beside the original.
    EXPECT_EQ (folder.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
} // namespace template_file_test
}
