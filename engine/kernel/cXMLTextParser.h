#pragma once

#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/kernel/cXMLName.h"

struct XML_ParserStruct;

namespace Engine
{

class cXML;
class iXML;

// Builds a tree from XML text with expat.
//
// Encodings: UTF-8, or UTF-16 with a byte-order mark, as expat detects them; UTF-16 without a mark
// is recognised by a zero in the first or second byte (an ASCII character such as '<' in front)
// and named to expat as UTF-16LE or UTF-16BE. expat reports UTF-8, which becomes wide text.
//
// The document element's attributes, children and text go into the root itself. Each element's
// character data is appended to its node's text, untrimmed.
//
// Copies and patches. An element whose first attribute is "copy" (value "file|path" or "path";
// see cXML) becomes a deep copy of the element found there (cXML::copyFrom); the "copy" attribute
// is not stored, and a path that leads nowhere, or to the element itself, copies nothing. The
// children of a copy patch the copied children instead of adding new ones: the r-th element of a
// run of same-named children patches the r-th copied child of that name (a new child is added when
// there are fewer). A patching element whose first attribute is "remove" deletes every copied child
// of its name and is itself skipped with its content; it does not count in the run.
//
// Own faults of the file fail the parse with a text naming the file, the line and the column:
// malformed XML (expat's description), nesting deeper than cXML::kMaxDepth (copied subtrees
// included), a copy of an element that encloses the copying one, and a copy of a file that is
// itself still being read (a copy cycle) or more than cXML::kMaxNestedFiles files deep.
class cXMLTextParser
{
public:
    // fileName names the file in error texts; it is also the file whose reading a copy cycle
    // would re-enter.
    cXMLTextParser(cXML& root, const std::string& fileName);
    ~cXMLTextParser();
    cXMLTextParser(const cXMLTextParser&) = delete;
    cXMLTextParser& operator=(const cXMLTextParser&) = delete;

    // Parses the whole text into the root. Returns "" on success, else the description of the
    // fault; the root may then hold part of the tree. Failures of other files read for copies are
    // thrown as their own reads throw them.
    std::string parse(std::string_view bytes);

private:
    friend struct cXMLTextParserCallbacks;

    // One per open element.
    struct Level
    {
        // The element's node; null while the element is skipped (a "remove" and its content).
        cXML* node = nullptr;
        // In a copy: the name of the last child element started in it and how many child elements
        // of that name came one after another, ending with that one.
        std::string last_name;
        int run = 0;
    };

    void startElement(const char* name, const char** attributes);
    void endElement();
    void characters(const char* text, int length);

    // Makes node a copy of what the "copy" value names.
    void applyCopy(cXML& node, const char* elementName, const char* value);
    // The root of another file's tree, for a copy in the element called elementName.
    const iXML* otherFileRoot(const std::string& fileName, const char* elementName, iXML*& toRelease);
    // The shared name of an attribute called name (UTF-8).
    cXMLName attributeName(const char* name);
    // Describes an own fault at the current position of the parse.
    std::string describe(const std::string& problem) const;

    cXML& m_root;
    const std::string& m_file_name;
    XML_ParserStruct* m_parser = nullptr;
    std::vector<Level> m_levels;
    // The first own fault found by a handler, and the first exception that came out of one.
    std::string m_error;
    std::exception_ptr m_exception;
    // Attribute names met so far, by their UTF-8 text.
    struct TextHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, cXMLName, TextHash, std::equal_to<>> m_names;
    // Trees of other files read for copies when no tree source is installed, by normalised name.
    std::map<std::string, std::unique_ptr<cXML>> m_other_files;
};

} // namespace Engine
