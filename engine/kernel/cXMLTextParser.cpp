#include "engine/kernel/cXMLTextParser.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cXML.h"

namespace Engine
{

namespace
{

// An own fault of the file found inside a handler; the callbacks turn it into the parse's error.
struct OwnFault
{
    std::string problem;
};

// The files being read, outermost first, by normalised name: a copy of one of them is a cycle.
thread_local std::vector<std::string> t_files_being_read;

class ReadingFile
{
public:
    explicit ReadingFile(std::string name) { t_files_being_read.push_back(std::move(name)); }
    ~ReadingFile() { t_files_being_read.pop_back(); }
    ReadingFile(const ReadingFile&) = delete;
    ReadingFile& operator=(const ReadingFile&) = delete;
};

// File names as the file manager compares them: ASCII case ignored, "\" taken as "/".
std::string normalisedName(std::string name)
{
    for (char& c : name)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (c == '\\')
            c = '/';
    }
    return name;
}

// A NUL-terminated UTF-8 text as wide text, measured and widened in one pass while it is ASCII.
std::wstring widen(const char* text)
{
    std::wstring out;
    const char* p = text;
    for (; *p; ++p)
    {
        if (static_cast<unsigned char>(*p) >= 0x80)
        {
            out.assign(text, p);
            out += utf8ToWide(p);
            return out;
        }
    }
    out.resize(static_cast<std::size_t>(p - text));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<wchar_t>(text[i]);
    return out;
}

// The height of a subtree in element levels (1 for a leaf).
std::size_t heightOf(const iXML& node)
{
    std::size_t below = 0;
    for (const auto& entry : node.getChildMap())
        below = std::max(below, heightOf(*entry.second));
    return below + 1;
}

// The encoding to name to expat: UTF-16 without a byte-order mark is told by its zero byte next to
// the first (ASCII) character; everything else expat detects itself.
const char* encodingOf(std::string_view bytes)
{
    if (bytes.size() < 2)
        return nullptr;
    const bool firstZero = bytes[0] == '\0';
    const bool secondZero = bytes[1] == '\0';
    if (!firstZero && secondZero)
        return "UTF-16LE";
    if (firstZero && !secondZero)
        return "UTF-16BE";
    return nullptr;
}

} // namespace

// expat's callbacks. No exception may cross expat's C frames: each is caught here, the parse is
// stopped, and parse() reports or rethrows it once expat has returned.
struct cXMLTextParserCallbacks
{
    template <class Work> static void guarded(cXMLTextParser& self, Work&& work)
    {
        if (!self.m_error.empty() || self.m_exception)
            return; // stopping; expat may still report the event it was in
        try
        {
            work();
        }
        catch (OwnFault& fault)
        {
            self.m_error = self.describe(fault.problem);
            XML_StopParser(self.m_parser, XML_FALSE);
        }
        catch (...)
        {
            self.m_exception = std::current_exception();
            XML_StopParser(self.m_parser, XML_FALSE);
        }
    }

    static void XMLCALL start(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = *static_cast<cXMLTextParser*>(data);
        guarded(self, [&] { self.startElement(name, attributes); });
    }

    static void XMLCALL end(void* data, const XML_Char*) { static_cast<cXMLTextParser*>(data)->endElement(); }

    static void XMLCALL characters(void* data, const XML_Char* text, int length)
    {
        auto& self = *static_cast<cXMLTextParser*>(data);
        guarded(self, [&] { self.characters(text, length); });
    }
};

cXMLTextParser::cXMLTextParser(cXML& root, const std::string& fileName) : m_root(root), m_file_name(fileName)
{
}

cXMLTextParser::~cXMLTextParser()
{
    if (m_parser)
        XML_ParserFree(m_parser);
}

std::string cXMLTextParser::parse(std::string_view bytes)
{
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return "XML error in \"" + m_file_name + "\": the file is too large (" +
               std::to_string(bytes.size()) + " bytes)";

    if (m_parser)
        XML_ParserFree(m_parser);
    m_parser = XML_ParserCreate(encodingOf(bytes));
    if (!m_parser)
        throw std::bad_alloc();
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &cXMLTextParserCallbacks::start, &cXMLTextParserCallbacks::end);
    XML_SetCharacterDataHandler(m_parser, &cXMLTextParserCallbacks::characters);
    m_levels.clear();
    m_levels.reserve(64);

    ReadingFile reading(normalisedName(m_file_name));
    const XML_Status status = XML_Parse(m_parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);

    if (m_exception)
        std::rethrow_exception(m_exception);
    if (!m_error.empty())
        return m_error;
    if (status != XML_STATUS_OK)
    {
        const XML_LChar* problem = XML_ErrorString(XML_GetErrorCode(m_parser));
        return describe(problem ? problem : "malformed XML");
    }
    return {};
}

std::string cXMLTextParser::describe(const std::string& problem) const
{
    // expat counts columns from 0; editors count from 1.
    return "XML error in \"" + m_file_name + "\" at line " +
           std::to_string(XML_GetCurrentLineNumber(m_parser)) + ", column " +
           std::to_string(XML_GetCurrentColumnNumber(m_parser) + 1) + ": " + problem;
}

void cXMLTextParser::startElement(const char* name, const char** attributes)
{
    if (m_levels.size() >= cXML::kMaxDepth)
        throw OwnFault{"elements nest deeper than " + std::to_string(cXML::kMaxDepth) + " levels"};

    cXML* node = &m_root;
    if (!m_levels.empty())
    {
        Level& parent = m_levels.back();
        if (!parent.node)
        {
            m_levels.emplace_back(); // inside a skipped element
            return;
        }
        if (!parent.node->isMergeTarget())
        {
            node = parent.node->addChild(name);
        }
        else
        {
            // A child of a copy patches the copied child in the same place of its run.
            if (parent.last_name != name)
            {
                parent.last_name = name;
                parent.run = 1;
            }
            else
            {
                ++parent.run;
            }
            cXML* match = parent.node->childOfName(name, static_cast<std::size_t>(parent.run - 1));
            if (attributes[0] && std::strcmp(attributes[0], "remove") == 0)
            {
                if (match)
                    parent.node->removeChildren(name);
                --parent.run;
                m_levels.emplace_back(); // skip the element and its content
                return;
            }
            node = match ? match : parent.node->addChild(name);
        }
    }

    const char** attribute = attributes;
    if (attribute[0] && std::strcmp(attribute[0], "copy") == 0)
    {
        applyCopy(*node, name, attribute[1]);
        attribute += 2;
    }
    if (!node->hasAttributes())
    {
        // A fresh node: expat has already refused repeated names, so the pairs are kept as they are
        // and decoded when first asked for.
        node->keepRawAttributes(attribute);
    }
    else
    {
        for (; attribute[0]; attribute += 2)
            node->setAttribute(attributeName(attribute[0]), widen(attribute[1]));
    }

    m_levels.emplace_back().node = node;
}

cXMLName cXMLTextParser::attributeName(const char* name)
{
    const std::string_view text(name);
    auto found = m_names.find(text);
    if (found == m_names.end())
        found = m_names.emplace(std::string(text), cXMLName(widen(name))).first;
    return found->second;
}

void cXMLTextParser::endElement()
{
    if (m_levels.empty())
        return;
    if (cXML* node = m_levels.back().node)
        node->closeRawText();
    m_levels.pop_back();
}

void cXMLTextParser::characters(const char* text, int length)
{
    if (!m_levels.empty() && m_levels.back().node)
        m_levels.back().node->appendRawText(text, static_cast<std::size_t>(length));
}

void cXMLTextParser::applyCopy(cXML& node, const char* elementName, const char* value)
{
    // '|', '/' and '\' are ASCII, so the UTF-8 value can be split as it is.
    const std::string_view text(value);
    const std::size_t bar = text.find('|');
    const std::string_view file = bar == std::string_view::npos ? std::string_view() : text.substr(0, bar);
    std::string_view path = bar == std::string_view::npos ? text : text.substr(bar + 1);

    iXML* toRelease = nullptr;
    const iXML* source = file.empty() ? &m_root : otherFileRoot(std::string(file), elementName, toRelease);
    while (source && !path.empty())
    {
        const std::size_t cut = path.find_first_of("/\\");
        const std::string_view piece = path.substr(0, cut);
        path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
        if (piece.empty())
            continue;
        iXML* child = nullptr;
        source = source->getChild(piece, child) ? child : nullptr;
    }

    if (source && source != &node)
    {
        for (const Level& level : m_levels)
        {
            if (level.node == source)
                throw OwnFault{"element <" + std::string(elementName) + "> copies \"" + std::string(text) +
                               "\", which encloses it"};
        }
        // The node sits one level below the open elements.
        if (m_levels.size() + heightOf(*source) > cXML::kMaxDepth)
            throw OwnFault{"element <" + std::string(elementName) + "> copies \"" + std::string(text) +
                           "\", which would nest elements deeper than " + std::to_string(cXML::kMaxDepth) +
                           " levels"};
        node.copyFrom(*source);
    }
    if (toRelease)
        toRelease->release();
}

const iXML* cXMLTextParser::otherFileRoot(const std::string& fileName, const char* elementName,
                                          iXML*& toRelease)
{
    const std::string key = normalisedName(fileName);
    // The file manager separates folders with "/" only; a backslash in content means the same.
    std::string name = fileName;
    std::replace(name.begin(), name.end(), '\\', '/');
    for (const std::string& reading : t_files_being_read)
    {
        if (reading != key)
            continue;
        std::string chain;
        for (const std::string& each : t_files_being_read)
            chain += each + " -> ";
        throw OwnFault{"element <" + std::string(elementName) + "> copies from \"" + name +
                       "\", which is still being read (copy cycle " + chain + key + ")"};
    }
    if (t_files_being_read.size() >= cXML::kMaxNestedFiles)
        throw OwnFault{"element <" + std::string(elementName) + "> copies from \"" + name +
                       "\", but copies of other files nest deeper than " +
                       std::to_string(cXML::kMaxNestedFiles) + " files"};

    if (const cXML::TreeSource& source = cXML::treeSource())
    {
        toRelease = source(name);
        return toRelease;
    }
    std::unique_ptr<cXML>& tree = m_other_files[key];
    if (!tree)
        tree = cXML::loadFile(name);
    return tree.get();
}

} // namespace Engine
