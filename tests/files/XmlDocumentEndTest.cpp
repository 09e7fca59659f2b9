// Finding where a document ends when the size it comes with cannot be trusted:
// every text is placed so that the page after it can be neither read nor written,
// and the finder is told it may read as far as it likes.
#include "files/XmlDocumentEnd.h"
#include "tests/support/PageEndBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
namespace xml_document_end_test
{
using vesk::tolvane::xmlDocumentLength;

namespace
{
size_t lengthAtPageEnd (const std::string& text)
{
    const vesk::test::PageEndBytes placed (text.data(), text.size());
    return xmlDocumentLength (placed.data(), SIZE_MAX);
}
}

TEST (XmlDocumentEnd, AClosingRootEndsTheDocumentWhateverItsContentHolds)
{
    const std::string framework = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<STATE name=\"a\"\r\n       other=\"b\">\r\n"
                                  "  <PARAM id=\"x\" value=\"0.5\"/>\r\n  <EMPTY></EMPTY>\r\n</STATE>";

    const struct
    {
        const char* what;
        std::string text;
    } closing[] {
        { "the framework's text", framework },
        { "an empty root", "<A/>" },
        { "an empty root with blanks and an attribute", "<A x='1' />" },
        { "quoted values holding > / and a closing tag", "<A x=\"a>b/\" y='/>'><B z=\"</A>\"/></A>" },
        { "a comment, an instruction and a CDATA section holding the closing tag",
          "<!-- <A> --><A><!-- </A> ---><?p </A>?><![CDATA[</A>]]]></A>" },
        { "text holding >", "<A>a > b ]]> c</A >" },
        { "the same name nested", "<A><A><A/></A></A>" },
    };

    for (const auto& c : closing)
        EXPECT_EQ (lengthAtPageEnd (c.text), c.text.size()) << c.what;

    // What follows the root's end is never read: neither text nor markup.
    EXPECT_EQ (xmlDocumentLength ("<A/>\r\njunk", SIZE_MAX), 4u);
    EXPECT_EQ (xmlDocumentLength ("<A></A><B>", SIZE_MAX), 7u);
}

TEST (XmlDocumentEnd, ADocumentThatDoesNotCloseBeforeItsZeroOrItsLimitHasNoEnd)
{
    const struct
    {
        const char* what;
        std::string text;
    } open[] {
        { "nothing", "" },
        { "no element", "<?xml version=\"1.0\"?>\r\n" },
        { "a root cut short", "<A><B/>" },
        { "a tag cut short", "<A x=\"1\"" },
        { "a quoted value never closed", "<A x=\"1/></A>" },
        { "a comment never closed", "<A><!-- </A> -" },
        { "a CDATA section never closed", "<A><![CDATA[</A>]]" },
        { "a zero inside the root", std::string ("<A>", 3) + '\0' + "</A>" },
        { "an end tag before any root", "</A><A/>" },
        { "a document type", "<!DOCTYPE A><A/>" },
    };

    for (const auto& c : open)
    {
        // The framework's text ends in a zero; the finder stops there.
        const auto withZero = c.text + '\0';
        EXPECT_EQ (lengthAtPageEnd (withZero), 0u) << c.what;

        // Without the zero, at the limit it was given.
        const vesk::test::PageEndBytes placed (c.text.data(), c.text.size());
        EXPECT_EQ (xmlDocumentLength (placed.data(), c.text.size()), 0u) << c.what;
    }

    EXPECT_EQ (xmlDocumentLength ("<A></A>", 6), 0u);
    EXPECT_EQ (xmlDocumentLength (nullptr, 10), 0u);
}
}
}
