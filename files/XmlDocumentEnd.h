// Where an XML document ends when nothing says how long it is: a host may hand the
// plug-in's state with a size far larger than the data there is, and the text's
// own length field may be damaged too, so the document's end has to be found in the
// text itself without reading a byte beyond it.
#pragma once

#include <cstddef>

namespace vesk::tolvane
{
// The number of bytes from `text` up to and including the end of the document's
// root element (the '>' of its closing tag, or of an empty root element's tag).
// The text is read forward one byte at a time and never past that end; 0 when no
// root element closes before a zero byte or within `mostBytes`, and for a text
// with a document type declaration, which no document of this program has.
// Whether the document is well-formed is for the parser to say: this only finds
// where a well-formed one would end.
size_t xmlDocumentLength (const char* text, size_t mostBytes);
}
