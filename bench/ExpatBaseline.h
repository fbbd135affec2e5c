#pragma once

// The baseline of the XML benchmarks: raw expat parsing a text with empty handlers.

#include <expat.h>

#include <string>

namespace benchsupport
{

inline void XMLCALL emptyStart(void*, const XML_Char*, const XML_Char**) {}
inline void XMLCALL emptyEnd(void*, const XML_Char*) {}
inline void XMLCALL emptyText(void*, const XML_Char*, int) {}

// Parses the whole text; whether expat took it.
inline bool rawExpat(const std::string& text)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, emptyStart, emptyEnd);
    XML_SetCharacterDataHandler(parser, emptyText);
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

} // namespace benchsupport
