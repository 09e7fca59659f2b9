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
// What earlier builds wrote for such names: references XML forbids, which the
// strict reader refused with the whole document. It now reads, each of them a
// mark; references to what a document holds stay what they were, and a
// document damaged otherwise is still refused.
TEST (DocumentText, ADocumentWithReferencesXmlForbidsReadsWithMarksInTheirPlaces)
{
    const std::string earlier ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<A name=\"caf&#9;M&#12;ller &#15;&#14;.wav\" "
                               "other=\"&#7;&#27;&#65534;&#65535;&#55296;&#1114112;|&#65;&#x20AC;&#10;\">"
                               "<B>&#7;text</B></A>");
    const auto root = parseStrictXml (earlier.data(), earlier.size());
    ASSERT_NE (root, nullptr);

    const juce::String mark (juce::CharPointer_UTF8 ("\xef\xbf\xbd"));
    EXPECT_EQ (root->getStringAttribute ("name"), "caf\tM" + mark + "ller " + mark + mark + ".wav");
    EXPECT_EQ (root->getStringAttribute ("other"), juce::String::repeatedString (mark, 6) + juce::String (juce::CharPointer_UTF8 ("|A\xe2\x82\xac\n")));
    EXPECT_EQ (root->getChildByName ("B")->getAllSubText(), mark + "text");

    // Nor are references that writer never makes: to character zero, in hexadecimal, beyond an int.
    for (const std::string damaged : { "<A name=\"&#7;\">", "<A name=\"&#7;\"/><B/>", "<A name=\"&#7\"/>", "<A n=\"&#;\"/>",
                                       "<A n=\"&#7;&#0;\"/>", "<A n=\"&#7;&#x1B;\"/>", "<A n=\"&#7;&#99999999999;\"/>" })
        EXPECT_EQ (parseStrictXml (damaged.data(), damaged.size()), nullptr) << damaged;
}
}
} // namespace document_text_test
}
