#include "files/DocumentText.h"
#include "files/StrictXml.h"
#include "files/TypedName.h"
#include "files/XmlFileSave.h"
#include "tests/support/NameClasses.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
namespace document_text_test
{
namespace
{
using namespace vesk::tolvane;
using vesk::test::bytes;
using vesk::test::nameClasses;

juce::String hex (const juce::String& text)
{
    return juce::String::toHexString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
}

TEST (DocumentText, EachKindOfCharacterComesBackAsADocumentCarriesIt)
{
    for (const auto& c : nameClasses())
    {
        EXPECT_EQ (hex (carriableText (c.name, Uncarried::leftOut)), hex (c.carried)) << c.kind;
        EXPECT_EQ (documentCarriesWhole (c.name), c.name == c.carried) << c.kind;
        EXPECT_EQ (hex (cleanTypedName (c.name)), hex (c.typed)) << c.kind;
    }
}

TEST (DocumentText, ShownTextMarksWhereACharacterCouldNotBeKept)
{
    EXPECT_EQ (carriableText (bytes ("Rain\a\xef\xbf\xbe"), Uncarried::shownAsMark),
               bytes ("Rain\xef\xbf\xbd\xef\xbf\xbd"));
    EXPECT_EQ (carriableText (bytes ("dir \xe9\xff/w.wav"), Uncarried::shownAsMark),
               bytes ("dir \xef\xbf\xbd\xef\xbf\xbd/w.wav"));
}

// The framework's writer turns what a document cannot hold into references the
// strict reader refuses (a bell is "&#7;") or into other characters (a Latin-1
// "\xe9" becomes a tab): a saved document reads back, with what it carries.
TEST (DocumentText, ASavedDocumentReadsBackWithEveryName)
{
    const auto file = vesk::test::scratchFolder().getChildFile ("names.xml");

    for (const auto& c : nameClasses())
    {
        juce::XmlElement root ("NAMES");
        root.createNewChildElement ("NAME")->setAttribute ("name", c.name);
        EXPECT_EQ (documentCarriesWhole (root), c.name == c.carried) << c.kind;

        ASSERT_TRUE (saveXmlFile (file, root, WhenUnreadable::replace).saved) << c.kind;
        const auto read = readStrictXmlFile (file);
        ASSERT_NE (read.root, nullptr) << c.kind;

        const auto* back = read.root->getChildByName ("NAME");
        ASSERT_NE (back, nullptr) << c.kind;
        EXPECT_EQ (hex (back->getStringAttribute ("name")), hex (c.carried)) << c.kind;
    }
}
}
} // namespace document_text_test
}
