#include "files/XmlDocumentEnd.h"

namespace vesk::tolvane
{
namespace
{
// A cursor that hands out the text's bytes in order and stops for good at a zero
// byte or at the last byte it may read.
class Reader
{
public:
    Reader (const char* t, size_t most) : text (t), mostBytes (most) {}

    // The next byte, or 0 once the text has ended.
    char next()
    {
        if (ended || at >= mostBytes || text[at] == 0)
        {
            ended = true;
            return 0;
        }

        return text[at++];
    }

    // Consumes `expected` when the text goes on with it; reads no further than the
    // first byte that differs.
    bool follows (const char* expected)
    {
        for (; *expected != 0; ++expected)
            if (next() != *expected)
                return false;

        return true;
    }

    // Reads up to and including the first '>' that follows at least `run` bytes
    // `repeated` in a row ("?>", "-->", "]]>"); false when the text ends first.
    bool skipPast (char repeated, int run)
    {
        int seen = 0;

        for (;;)
        {
            const char c = next();

            if (c == 0)
                return false;

            if (c == '>' && seen >= run)
                return true;

            seen = c == repeated ? seen + 1 : 0;
        }
    }

    size_t position() const { return at; }

private:
    const char* const text;
    const size_t mostBytes;
    size_t at = 0;
    bool ended = false;
};

enum class Tag
{
    opening,
    closing,
    empty,
    other, // a comment, a processing instruction or a CDATA section
    broken
};

// Reads one piece of markup, its '<' already read.
Tag readMarkup (Reader& reader)
{
    const char first = reader.next();

    if (first == '?')
        return reader.skipPast ('?', 1) ? Tag::other : Tag::broken;

    if (first == '!')
    {
        const char second = reader.next();

        if (second == '-')
            return reader.follows ("-") && reader.skipPast ('-', 2) ? Tag::other : Tag::broken;

        // Anything else but a CDATA section is a declaration: refused.
        return second == '[' && reader.follows ("CDATA[") && reader.skipPast (']', 2) ? Tag::other : Tag::broken;
    }

    if (first == 0)
        return Tag::broken;

    // A start, end or empty-element tag: a quoted attribute value may hold '>' and '/'.
    const bool closing = first == '/';
    char previous = first;

    for (;;)
    {
        const char c = reader.next();

        if (c == 0)
            return Tag::broken;

        if (c == '"' || c == '\'')
        {
            char inside = 0;

            do
                inside = reader.next();
            while (inside != 0 && inside != c);

            if (inside == 0)
                return Tag::broken;
        }
        else if (c == '>')
        {
            return closing ? Tag::closing : (previous == '/' ? Tag::empty : Tag::opening);
        }

        previous = c;
    }
}
}

size_t xmlDocumentLength (const char* text, size_t mostBytes)
{
    if (text == nullptr)
        return 0;

    Reader reader (text, mostBytes);
    long depth = 0;

    for (;;)
    {
        const char c = reader.next();

        if (c == 0)
            return 0;

        if (c != '<')
            continue;

        switch (readMarkup (reader))
        {
            case Tag::opening:
                ++depth;
                break;

            case Tag::closing:
                if (--depth == 0)
                    return reader.position();

                if (depth < 0)
                    return 0;

                break;

            case Tag::empty:
                if (depth == 0)
                    return reader.position();

                break;

            case Tag::other:
                break;

            case Tag::broken:
                return 0;
        }
    }
}
}
