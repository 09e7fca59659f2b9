/*
 * Checks the strict XML reader from both sides: text it must turn down, giving a null root, and
 * text it must take with every value intact. The in-memory tests go through one small helper, and
 * two builders make documents sized against the parser's own limit constants, so the bounds follow
 * those constants if they change. The last test works on real files in a scratch folder of its
 * own, where the outcome is a status as well as a root: a file that is absent must be told apart
 * from one that is there but unusable.
 */
#include "files/StrictXml.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace strict_xml_test
{
using vesk::tolvane::parseStrictXml;
using vesk::tolvane::readStrictXmlFile;
using vesk::tolvane::XmlFile;

namespace
{
// Passes the string's own length, so a zero byte inside the text reaches the parser instead of
// ending it.
std::unique_ptr<juce::XmlElement> parse (const std::string& text)
{
    return parseStrictXml (text.data(), text.size());
}

// Elements one inside the other, the root counted: a depth of 2 gives "<a><a></a></a>".
std::string nested (int depth)
{
    std::string text;

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return text;
}

// The root counts as an element too, so the document holds `count` + 1 of them.
std::string manyChildren (int count)
{
    std::string text = "<ROOT>";

    for (int i = 0; i < count; ++i)
        text += "<C/>";

    return text + "</ROOT>";
}

// The text is a std::string rather than a C string because one case carries a zero byte in its
// middle.
struct Refused
{
    const char* what;
    std::string text;
};
}

TEST (StrictXml, RefusesEveryDocumentThatIsNotPlainWellFormedXml)
{
    const Refused cases[] {
        { "a tag the framework's parser never leaves", "<D>mn<?" "?>m" },
        { "an external DTD naming a device", "<!DOCTYPE VESK_TOLVANE SYSTEM \"/dev/zero\"><VESK_TOLVANE presetName=\"&x;\"/>" },
        { "an external entity", "<!DOCTYPE R [<!ENTITY x SYSTEM \"/etc/passwd\">]><R a=\"&x;\"/>" },
        { "expanding entities",
          "<!DOCTYPE R [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><R v=\"&c;\"/>" },
        { "a recursive entity", "<!DOCTYPE R [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><R v=\"&a;\"/>" },
        { "an empty internal DTD", "<!DOCTYPE R []><R/>" },
        { "an undeclared entity", "<R v=\"&nbsp;\"/>" },
        { "bytes that are no UTF-8 at the end", std::string ("<VESK_TOLVANE presetName=\"") + "\xff\xff\xff" },
        { "an overlong UTF-8 form", std::string ("<R v=\"\xc0\xaf\"/>") },
        { "a UTF-16 surrogate in UTF-8", std::string ("<R v=\"\xed\xa0\x80\"/>") },
        { "a character reference beyond any int", "<R v=\"&#99999999999999999999;\"/>" },
        { "a hexadecimal one beyond Unicode", "<R v=\"&#x110000;\"/>" },
        { "a reference to character zero", "<R v=\"&#0;\"/>" },
        { "a duplicated attribute", "<VESK_TOLVANE><PARAM id=\"chaos\" value=\"0.4\" value=\"1400\"/></VESK_TOLVANE>" },
        { "a second root", "<A/><B/>" },
        { "text after the root", "<A/>more" },
        { "an unclosed element", "<A><B></A>" },
        { "a zero byte inside", std::string ("<A>\0</A>", 8) },
        { "nothing", "" },
        { "only blanks", "  \r\n" },
        { "nesting deeper than any document of the program", nested (vesk::tolvane::kDeepestXmlElement + 1) },
        { "more elements than any document of the program", manyChildren (vesk::tolvane::kMostXmlElements) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parse (c.text), nullptr) << c.what;
}

TEST (StrictXml, RefusesTooManyAttributesAndTooLargeADocument)
{
    std::string wide = "<R";

    // Runs up to and including the limit, so one attribute too many is written. Each has its own
    // name (a0, a1, ...), which keeps the duplicate rule from being the cause of the refusal.
    for (int i = 0; i <= vesk::tolvane::kMostXmlAttributes; ++i)
        wide += " a" + std::to_string (i) + "=\"1\"";

    EXPECT_EQ (parse (wide + "/>"), nullptr);

    // The value alone fills the limit; the 9 bytes of markup around it take the document past.
    const std::string large = "<R v=\"" + std::string (vesk::tolvane::kLargestXmlDocument, 'x') + "\"/>";
    EXPECT_EQ (parse (large), nullptr);
}

TEST (StrictXml, TakesWhatTheFrameworkWritesAsItWasWritten)
{
    juce::XmlElement original ("VESK_TOLVANE");
    original.setAttribute ("presetName", "Q\"uo<te> & 'amp' \xc3\xa9\xe2\x82\xac \xf0\x9f\x8c\xa7");
    // By XML's rules a raw line break or tab in an attribute value reads as a blank, so this value
    // shows whether they come back as themselves.
    original.setAttribute ("lines", "one\r\ntwo\tthree");
    auto* child = original.createNewChildElement ("PARAM");
    child->setAttribute ("id", "size");
    child->setAttribute ("value", 0.25);
    original.createNewChildElement ("PAD")->addTextElement ("a < b & c");

    const auto text = original.toString().toStdString();
    const auto parsed = parse (text);
    ASSERT_NE (parsed, nullptr);
    // With false, the order of the attributes has to match as well.
    EXPECT_TRUE (parsed->isEquivalentTo (&original, false)) << parsed->toString();

    // Trailing zero bytes (a C string's end) are no part of the document.
    const auto withZeros = text + std::string (3, '\0');
    EXPECT_NE (parseStrictXml (withZeros.data(), withZeros.size()), nullptr);
}

TEST (StrictXml, TakesTheLimitsThemselvesAndPlainXmlAround)
{
    EXPECT_NE (parse (nested (vesk::tolvane::kDeepestXmlElement)), nullptr);

    // One child fewer than the limit, plus the root, makes exactly the most elements allowed.
    const auto wide = parse (manyChildren (vesk::tolvane::kMostXmlElements - 1));
    ASSERT_NE (wide, nullptr);
    EXPECT_EQ (wide->getNumChildElements(), vesk::tolvane::kMostXmlElements - 1);

    // Beyond the byte-order mark the text is plain ASCII, with é and € given as a decimal and a
    // hexadecimal reference, so the declared encoding has no bearing on the values expected below.
    const auto plain = parse ("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<!-- a note -->"
                              "<R a=\"&lt;&amp;&gt;&quot;&apos;&#233;&#x20AC;\"><?pi x?><![CDATA[<raw>]]><B/><C/></R>");
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (plain->getStringAttribute ("a"), juce::String::fromUTF8 ("<&>\"'\xc3\xa9\xe2\x82\xac"));
    EXPECT_EQ (plain->getAllSubText(), "<raw>");
    // The CDATA section becomes a text element at index 0, ahead of B and C; the instruction
    // before it leaves no child.
    ASSERT_EQ (plain->getNumChildElements(), 3);
    EXPECT_EQ (plain->getChildElement (1)->getTagName(), "B");
    EXPECT_EQ (plain->getChildElement (2)->getTagName(), "C");
}

TEST (StrictXmlFile, TellsAMissingFileFromADamagedOne)
{
    const auto folder = vesk::test::scratchFolder().getNonexistentChildFile ("strict-xml", "");
    ASSERT_TRUE (folder.createDirectory());

    const auto good = folder.getChildFile ("good.xml");
    ASSERT_TRUE (good.replaceWithText ("<R a=\"1\"/>"));
    const auto read = readStrictXmlFile (good);
    EXPECT_EQ (read.status, XmlFile::Status::read);
    ASSERT_NE (read.root, nullptr);
    EXPECT_EQ (read.root->getIntAttribute ("a"), 1);

    EXPECT_EQ (readStrictXmlFile (folder.getChildFile ("absent.xml")).status, XmlFile::Status::missing);
    // A missing parent folder counts as a missing file too, not as damage.
    EXPECT_EQ (readStrictXmlFile (folder.getChildFile ("absent").getChildFile ("deeper.xml")).status, XmlFile::Status::missing);

    const auto empty = folder.getChildFile ("empty.xml");
    ASSERT_TRUE (empty.create().wasOk());
    const auto broken = folder.getChildFile ("broken.xml");
    ASSERT_TRUE (broken.replaceWithText ("<D>mn<?" "?>m"));
    const auto pipe = folder.getChildFile ("pipe.xml");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto device = folder.getChildFile ("zero.xml");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (device, true));
    const auto huge = folder.getChildFile ("huge.xml");
    ASSERT_TRUE (huge.create().wasOk());
    // Stretches the empty file to one byte past the limit without writing any data.
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), (off_t) vesk::tolvane::kLargestXmlDocument + 1), 0);

    // A pipe with no writer and an endless device neither block nor fill memory.
    for (const auto& file : { empty, broken, pipe, device, huge, folder })
    {
        // The folder itself is in the list as well: a path that exists but is no regular file is
        // damaged, not missing.
        const auto damaged = readStrictXmlFile (file);
        EXPECT_TRUE (damaged.isDamaged()) << file.getFileName();
        EXPECT_EQ (damaged.root, nullptr);
    }

    folder.deleteRecursively();
}
} // namespace strict_xml_test
}
