/*
 * Turns XML bytes, from memory or from a file, into a juce::XmlElement tree. parseStrictXml checks
 * size and encoding, then runs expat over the text in one call; expat's callbacks drive a
 * TreeBuilder, which keeps the open elements on a stack and hands each finished one to its parent.
 * A broken limit sets the builder's refused flag and stops the parser, after which no tree is
 * given out. readStrictXmlFile first reads a regular file into a buffer and tells a missing file
 * from a damaged one.
 */
#include "files/StrictXml.h"

#include "files/DocumentText.h"
#include "files/StrictUtf8.h"

#include <expat.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk::tolvane
{
namespace
{
bool isBlank (const std::string& text)
{
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;

    return true;
}

// Builds the framework's element tree from the parser's events. Children wait in
// a list per open element and are linked in once it closes: the framework's own
// append walks the whole list each time.
class TreeBuilder
{
public:
    explicit TreeBuilder (XML_Parser p) : parser (p)
    {
        // The callbacks get this pointer back as `self`, so the builder must stay at its address
        // while the parser runs.
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, &TreeBuilder::onStart, &TreeBuilder::onEnd);
        XML_SetCharacterDataHandler (parser, &TreeBuilder::onText);
        XML_SetStartDoctypeDeclHandler (parser, &TreeBuilder::onDoctype);
        XML_SetEntityDeclHandler (parser, &TreeBuilder::onEntity);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    // What is still on the stack was never linked into a tree, as when parsing stopped halfway.
    // Deleting a child takes its own subtree along.
    ~TreeBuilder()
    {
        for (auto& open : stack)
        {
            for (auto* child : open.children)
                delete child;

            delete open.element;
        }
    }

    std::unique_ptr<juce::XmlElement> takeRoot() { return refused ? nullptr : std::move (root); }

private:
    struct Open
    {
        juce::XmlElement* element = nullptr;
        std::vector<juce::XmlElement*> children;
    };

    // XML_FALSE makes the stop final, so XML_Parse reports an error. Expat may still deliver some
    // callbacks afterwards, which is why the handlers look at refused.
    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    // Expat may deliver one run of text in several pieces, and no comment handler is set, so
    // "a<!-- x -->b" gathers as "ab" and becomes a single text element at the next tag. Blank
    // runs, such as indentation, are dropped.
    void flushText()
    {
        if (text.empty())
            return;

        if (! stack.empty() && ! isBlank (text))
            adopt (juce::XmlElement::createTextElement (juce::String::fromUTF8 (text.data(), (int) text.size())));

        text.clear();
    }

    void adopt (juce::XmlElement* child)
    {
        // Text elements count towards the same limit as tags. A child over the limit is in no list
        // yet, so it has to be deleted here.
        if (++elements > kMostXmlElements)
        {
            delete child;
            refuse();
            return;
        }

        stack.back().children.push_back (child);
    }

    void start (const XML_Char* name, const XML_Char** attributes)
    {
        flushText();

        // The stack holds only the ancestors: with 31 open, the 32nd level still passes, and with
        // 32 open the next is refused. The refused test catches a flushText that has just gone
        // over the limit.
        if (refused || (int) stack.size() >= kDeepestXmlElement || ! juce::XmlElement::isValidXmlName (juce::CharPointer_UTF8 (name)))
            return refuse();

        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
        int count = 0;

        // Expat passes names and values in turn, ended by a null name.
        for (auto** pair = attributes; pair[0] != nullptr; pair += 2)
        {
            const auto attribute = juce::String::fromUTF8 (pair[0]);

            if (++count > kMostXmlAttributes || ! juce::XmlElement::isValidXmlName (attribute))
                return refuse();

            element->setAttribute (juce::Identifier (attribute), juce::String::fromUTF8 (pair[1]));
        }

        if (stack.empty() && root != nullptr)
            return refuse();

        if (++elements > kMostXmlElements)
            return refuse();

        // From here the stack owns the element; on the returns above, the unique_ptr still frees
        // it.
        stack.push_back ({ element.release(), {} });
    }

    void end()
    {
        // This must come before the pop, so that text ahead of the closing tag lands in the
        // element being closed.
        flushText();

        if (refused || stack.empty())
            return;

        auto open = std::move (stack.back());
        stack.pop_back();

        // Prepending takes constant time but reverses the order, so the list is walked backwards:
        // a, b, c goes in as c, b, a and ends up as a, b, c.
        for (auto it = open.children.rbegin(); it != open.children.rend(); ++it)
            open.element->prependChildElement (*it);

        if (stack.empty())
            root.reset (open.element);
        else
            stack.back().children.push_back (open.element);
    }

    static void XMLCALL onStart (void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<TreeBuilder*> (self)->start (name, attributes);
    }

    static void XMLCALL onEnd (void* self, const XML_Char*)
    {
        static_cast<TreeBuilder*> (self)->end();
    }

    static void XMLCALL onText (void* self, const XML_Char* chunk, int length)
    {
        auto& builder = *static_cast<TreeBuilder*> (self);

        if (! builder.refused && length > 0)
            builder.text.append (chunk, (size_t) length);
    }

    // No document of this program has a DTD; one that brings its own is refused
    // before any declaration in it can name a file or expand an entity.
    static void XMLCALL onDoctype (void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<TreeBuilder*> (self)->refuse();
    }

    static void XMLCALL onEntity (void* self, const XML_Char*, int, const XML_Char*, int,
                                  const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<TreeBuilder*> (self)->refuse();
    }

    XML_Parser parser;
    std::vector<Open> stack;
    std::unique_ptr<juce::XmlElement> root;
    std::string text;
    int elements = 0;
    bool refused = false;
};

struct ParserHandle
{
    // The encoding is fixed: a declaration naming another one is not followed.
    ParserHandle() : parser (XML_ParserCreate ("UTF-8")) {}
    ~ParserHandle()
    {
        if (parser != nullptr)
            XML_ParserFree (parser);
    }

    XML_Parser parser;
};

struct FileHandle
{
    // With O_NONBLOCK, opening a pipe that has no writer returns at once; the fstat check in
    // readStrictXmlFile then turns it away.
    explicit FileHandle (const char* path) : fd (::open (path, O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~FileHandle()
    {
        if (fd >= 0)
            ::close (fd);
    }

    int fd;
};
}

std::unique_ptr<juce::XmlElement> parseStrictXml (const void* data, size_t size)
{
    if (data == nullptr)
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data);

    while (size > 0 && bytes[size - 1] == 0)
        --size;

    // The size limit also keeps the cast to int for XML_Parse within range.
    if (size == 0 || size > kLargestXmlDocument || ! isStrictUtf8 (bytes, size))
        return {};

    ParserHandle handle;

    if (handle.parser == nullptr)
        return {};

    TreeBuilder builder (handle.parser);

    // XML_TRUE marks this as the last piece, so a document that ends before its root element
    // closes is an error.
    if (XML_Parse (handle.parser, reinterpret_cast<const char*> (bytes), (int) size, XML_TRUE) != XML_STATUS_OK)
    {
        // Earlier builds wrote names holding what no document can carry as
        // references XML forbids ("&#7;"): their documents are read with U+FFFD there.
        if (XML_GetErrorCode (handle.parser) == XML_ERROR_BAD_CHAR_REF)
            if (const auto marked = markUncarriedReferences (bytes, size); ! marked.empty())
                return parseStrictXml (marked.data(), marked.size());

        return {};
    }

    return builder.takeRoot();
}

XmlFile readStrictXmlFile (const juce::File& file)
{
    XmlFile result;
    const FileHandle handle (file.getFullPathName().toRawUTF8());

    if (handle.fd < 0)
    {
        // Only these two errors mean that nothing is there; a file that exists but may not be read
        // counts as damaged.
        if (errno != ENOENT && errno != ENOTDIR)
            result.status = XmlFile::Status::damaged;

        return result;
    }

    // Set ahead of the checks, so that each early return below reports damaged. An empty file ends
    // up so too, since parseStrictXml refuses it.
    result.status = XmlFile::Status::damaged;

    struct stat info {};

    if (::fstat (handle.fd, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size < 0
        || (std::uint64_t) info.st_size > kLargestXmlDocument)
        return result;

    // The size is only a hint: the file may grow while it is read.
    std::vector<char> text ((size_t) info.st_size + 1);
    size_t got = 0;

    for (;;)
    {
        // The buffer starts one byte larger than the reported size: an unchanged file of 10 bytes
        // fills 10 of 11, and the next read returns 0 without any growth.
        if (got == text.size())
        {
            if (text.size() > kLargestXmlDocument)
                return result;

            // The cap is one byte past the limit, so a buffer filled to it proves the file too
            // large.
            text.resize (std::min (text.size() * 2, kLargestXmlDocument + 1));
        }

        const auto n = ::read (handle.fd, text.data() + got, text.size() - got);

        if (n < 0 && errno == EINTR)
            continue;

        if (n < 0)
            return result;

        if (n == 0)
            break;

        got += (size_t) n;
    }

    if (auto root = parseStrictXml (text.data(), got))
    {
        result.status = XmlFile::Status::read;
        result.root = std::move (root);
    }

    return result;
}
}
