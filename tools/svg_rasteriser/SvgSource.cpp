/*
 * Checks an SVG picture together with the files it refers to, and builds the single text the
 * renderer draws. Scanner runs expat over one file and notes ids, references and their byte
 * offsets in a ScannedFile; SourceChecker follows those references from file to file and keeps
 * each scanned file by its path. Only after the check has passed does renderedText use the same
 * offsets to cut and replace parts of the picture's text. It looks shared files up in the checker,
 * so the checker must outlive that step and must have visited them.
 */
#include "tools/svg_rasteriser/SvgSource.h"

#include <expat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <utility>

#include "tools/common/ToolFiles.h"

namespace svg_rasteriser
{

namespace
{

namespace fs = std::filesystem;

using Attributes = std::vector<std::pair<std::string, std::string>>;

// An element with an id, and where it lies in its file's text.
struct Element
{
    std::string name; // without a namespace prefix
    Attributes attributes;
    // The three offsets count bytes in ScannedFile::text. For <g id="a">x</g> at the beginning of
    // a file they are 0, 10 and 11, so the content is the one byte at 10.
    std::size_t start = 0;         // its start tag
    std::size_t content_start = 0; // just after its start tag
    std::size_t content_end = 0;   // its end tag
};

// A reference an element makes: "#id", "file.svg#id" or "file.png".
struct Reference
{
    int line = 0;
    std::string value;    // as written
    std::string file;     // the file part; empty for an element of the same file
    std::string fragment; // the element's id; may be empty for a whole file
    // True for a reference made by an href attribute, false for one made by url(...). Only href
    // references are rewritten or replaced by a copied piece.
    bool in_href = false;
    // The element that makes it: its start tag, its whole extent (for a <use>, which may be replaced
    // whole) and, for a <use>, its attributes.
    std::string element;
    std::size_t tag_start = 0;
    std::size_t tag_length = 0;
    std::size_t element_end = 0;
    Attributes attributes;
};

// What the checks need from one SVG file.
struct ScannedFile
{
    std::string text;
    std::string root_name;
    std::string width;
    std::string height;
    int root_line = 0;
    std::map<std::string, Element> elements; // by id
    std::vector<Reference> references;
};

// Drops a namespace prefix: "xlink:href" gives "href", and a name without a colon comes back
// unchanged.
std::string localName(const std::string& name)
{
    const std::size_t colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Text made up of blanks alone gives an empty string. Past that test a non-blank character exists,
// so find_last_not_of cannot fail.
std::string trimmed(const std::string& text, const char* blanks)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A colon is not among the accepted characters, so a URL with a scheme is refused here. ".." does
// pass; whether the path stays in the art folder is decided later by isInside, on the resolved
// path.
bool isPlainPath(const std::string& path)
{
    return !path.empty() && path[0] != '/' &&
           path.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./") ==
               std::string::npos;
}

// Compares the full name, prefix included. The result points into the given list and is null when
// the attribute is absent, which differs from an attribute with an empty value.
const std::string* findAttribute(const Attributes& attributes, const std::string& name)
{
    for (const auto& [key, value] : attributes)
        if (key == name)
            return &value;
    return nullptr;
}

// Reads one file's elements with expat, collecting its ids and references; stops at the first fault.
class Scanner
{
public:
    explicit Scanner(ScannedFile& file) : m_file(file) {}

    // False with "line: reason" in error.
    bool scan(std::string& error)
    {
        std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                            XML_ParserFree);
        // The unique pointer owns the parser; m_parser only lends it to the callbacks, so it is
        // valid just while scan runs.
        m_parser = parser.get();
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &Scanner::onStart, &Scanner::onEnd);
        XML_SetCharacterDataHandler(m_parser, &Scanner::onText);
        XML_SetStartDoctypeDeclHandler(m_parser, &Scanner::onDoctype);
        // The whole file goes in as one final buffer, so expat's byte indexes are also offsets
        // into m_file.text.
        const bool parsed =
            XML_Parse(m_parser, m_file.text.data(), int(m_file.text.size()), XML_TRUE) == XML_STATUS_OK;
        // A fault found by a callback comes first: stopping the parser also makes XML_Parse fail,
        // but expat's own message would then say merely that parsing was aborted.
        if (!m_error.empty())
        {
            error = m_error;
            return false;
        }
        if (!parsed)
        {
            error = std::to_string(XML_GetCurrentLineNumber(m_parser)) + ": " +
                    XML_ErrorString(XML_GetErrorCode(m_parser));
            return false;
        }
        return true;
    }

private:
    // What the scanner remembers of an open element until its end tag.
    struct Open
    {
        std::string id;                 // empty when it has none
        std::vector<std::size_t> hrefs; // its references made in href
        bool is_style = false;
    };

    // Keeps the first reason. Callbacks may go on after a failure, since a loop over attributes is
    // not left and expat may still deliver an end tag, and a later reason must not replace the one
    // that stopped the scan.
    void fail(const std::string& reason)
    {
        if (m_error.empty())
            m_error = std::to_string(XML_GetCurrentLineNumber(m_parser)) + ": " + reason;
        XML_StopParser(m_parser, XML_FALSE);
    }

    // Takes the position of the event expat is reporting, so it makes sense only inside a
    // callback.
    Reference here(const std::string& element) const
    {
        Reference reference;
        reference.line = int(XML_GetCurrentLineNumber(m_parser));
        reference.element = element;
        reference.tag_start = std::size_t(XML_GetCurrentByteIndex(m_parser));
        reference.tag_length = std::size_t(XML_GetCurrentByteCount(m_parser));
        return reference;
    }

    // Splits at the first "#": "parts.svg#panel" gives the file "parts.svg" and the fragment
    // "panel", "#panel" gives an empty file, and "a.png" an empty fragment. Both "" and "#" leave
    // nothing to refer to and are refused.
    void addHref(Reference reference, const std::string& value)
    {
        if (value.rfind("data:", 0) == 0)
            return; // the picture carries the data itself
        const std::size_t hash = value.find('#');
        reference.value = value;
        reference.in_href = true;
        reference.file = value.substr(0, hash);
        reference.fragment = hash == std::string::npos ? "" : value.substr(hash + 1);
        if (reference.file.empty() && reference.fragment.empty())
            return fail("an empty reference");
        if (!reference.file.empty() && !isPlainPath(reference.file))
            return fail("\"" + value +
                        "\" must name a file by a relative path of letters, digits, _ - . and /");
        // The size before the push is the index the reference is about to get. Indexes are kept
        // instead of pointers because the vector may move its elements as it grows.
        m_open.back().hrefs.push_back(m_file.references.size());
        m_file.references.push_back(std::move(reference));
    }

    // url(...) in an attribute or a style sheet may name only an element of this file.
    void addUrls(const Reference& where, const std::string& value)
    {
        for (std::size_t at = value.find("url("); at != std::string::npos; at = value.find("url(", at + 4))
        {
            const std::size_t end = value.find(')', at);
            if (end == std::string::npos)
                return fail("url( without its closing bracket");
            // Quotes and blanks around the target are dropped: url( '#sky' ) gives "#sky" and the
            // fragment "sky". A lone "#" is shorter than two characters and fails below.
            const std::string target = trimmed(value.substr(at + 4, end - at - 4), " \t\r\n'\"");
            if (target.size() < 2 || target[0] != '#')
                return fail("url(" + target +
                            ") must name an element of this file (only href may name another file)");
            // The file part stays empty and in_href stays false, so the checker looks the id up in
            // the same file and renderedText leaves the reference alone.
            Reference reference = where;
            reference.value = target;
            reference.fragment = target.substr(1);
            m_file.references.push_back(std::move(reference));
        }
    }

    static void XMLCALL onStart(void* data, const XML_Char* name_text, const XML_Char** attribute_texts)
    {
        auto& self = *static_cast<Scanner*>(data);
        const std::string name = localName(name_text);
        Attributes attributes;
        // expat passes names and values in turn, ended by a null pointer.
        for (int i = 0; attribute_texts[i] && attribute_texts[i + 1]; i += 2)
            attributes.emplace_back(attribute_texts[i], attribute_texts[i + 1]);
        // No open element means this is the root, whose size and line the later checks need.
        if (self.m_open.empty())
        {
            self.m_file.root_name = name;
            self.m_file.root_line = int(XML_GetCurrentLineNumber(self.m_parser));
            if (const std::string* width = findAttribute(attributes, "width"))
                self.m_file.width = *width;
            if (const std::string* height = findAttribute(attributes, "height"))
                self.m_file.height = *height;
        }
        // Pushed before the attributes are read, because the id and the href indexes are stored in
        // this top entry.
        self.m_open.push_back({"", {}, name == "style"});
        const Reference where = self.here(name);
        for (const auto& [attribute, value] : attributes)
        {
            if (attribute == "xml:base")
                self.fail("xml:base is not allowed: references are relative to the file that makes them");
            else if (attribute == "id")
            {
                self.m_open.back().id = value;
                // The end of the content is not known yet; onEnd fills in the last field, which
                // starts as 0.
                self.m_file.elements[value] = {name, attributes, where.tag_start,
                                               where.tag_start + where.tag_length, 0};
            }
            else if (localName(attribute) == "href")
                self.addHref(where, value);
            else
                self.addUrls(where, value);
        }
        // Only href references get the attribute list: the checker looks there for a <use>'s width
        // and height, and placedPiece carries the attributes over to the group and box.
        for (const std::size_t index : self.m_open.back().hrefs)
            self.m_file.references[index].attributes = attributes;
    }

    static void XMLCALL onEnd(void* data, const XML_Char*)
    {
        auto& self = *static_cast<Scanner*>(data);
        // Copied, not referenced, since the pop destroys the stack entry while its id and indexes
        // are still needed.
        const Open open = self.m_open.back();
        self.m_open.pop_back();
        // An empty-element tag ("<use/>") ends where it starts, with no bytes of its own.
        const auto at = std::size_t(XML_GetCurrentByteIndex(self.m_parser));
        const auto length = std::size_t(XML_GetCurrentByteCount(self.m_parser));
        if (!open.id.empty())
        {
            Element& element = self.m_file.elements[open.id];
            // For an end tag with bytes of its own the content stops where that tag starts; for an
            // empty-element tag it has zero length.
            element.content_end = length ? at : element.content_start;
        }
        for (const std::size_t index : open.hrefs)
        {
            Reference& reference = self.m_file.references[index];
            // Reaches past the end tag, so that cutting from tag_start to here removes a <use>
            // with its children. For an empty-element tag the end of the start tag is the end of
            // the element.
            reference.element_end = length ? at + length : reference.tag_start + reference.tag_length;
        }
        if (open.is_style)
        {
            if (self.m_style.find("@import") != std::string::npos)
                self.fail("a style sheet may not @import another file");
            // These references carry the position of the sheet's end tag. That is enough for
            // checkPiece, because the end tag lies inside a piece exactly when the sheet does.
            self.addUrls(self.here("style"), self.m_style);
            self.m_style.clear();
        }
    }

    // expat may deliver one run of text in several calls, so a sheet is gathered here and searched
    // only at its end tag; a url( split between two calls would otherwise be missed.
    static void XMLCALL onText(void* data, const XML_Char* text, int length)
    {
        auto& self = *static_cast<Scanner*>(data);
        if (!self.m_open.empty() && self.m_open.back().is_style)
            self.m_style.append(text, std::size_t(length));
    }

    // Refusing the declaration also keeps the offsets usable: for elements that come out of an
    // entity, expat would report the place of the entity reference and not bytes of their own.
    static void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<Scanner*>(data)->fail("a DOCTYPE is not allowed (a picture needs no entities)");
    }

    ScannedFile& m_file;
    XML_Parser m_parser = nullptr;
    std::vector<Open> m_open;
    std::string m_style;
    std::string m_error;
};

// "360" or "360px": whole pixels.
bool parsePixels(const std::string& text, int& out)
{
    std::string digits = trimmed(text, " \t");
    // A bare "px" is not stripped and then fails the digit test, as does the empty string left by
    // a missing attribute.
    if (digits.size() > 2 && digits.compare(digits.size() - 2, 2, "px") == 0)
        digits.resize(digits.size() - 2);
    // Six digits at most, so the value is no higher than 999999 and std::stoi cannot overflow.
    // Zero passes here; readSvgSource checks the range.
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoi(digits);
    return true;
}

// Compares names without looking at the disk, so both paths must be canonical already. From /art,
// /art/ui/a.svg gives "ui/a.svg" and is inside; /art2/a.svg gives "../art2/a.svg" and is not; /art
// itself gives "." and is not either.
bool isInside(const fs::path& folder, const fs::path& path)
{
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the searched
    // text, such as "#arm" in "#arm-1", is not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// expat hands over attribute values with their entities decoded, so these characters must be
// escaped again before a value is written between double quotes.
std::string attributeEscaped(const std::string& value)
{
    std::string out;
    for (const char c : value)
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    return out;
}

bool isPiece(const Element& element)
{
    return element.name == "svg";
}

// The start is excluded, so a piece does not lie in itself: a reference from its content back to
// the piece counts as leaving it, which refuses a piece that places itself.
bool liesIn(const Element& piece, std::size_t offset)
{
    return offset > piece.start && offset < piece.content_end;
}

// Follows a picture's references through the files it uses, checking each file once.
class SourceChecker
{
public:
    SourceChecker(const fs::path& art_root, std::vector<fs::path>& used) : m_root(art_root), m_used(used) {}

    // Scans and checks the file; the SVG files it names are checked as shared files. Null with the reason
    // in error.
    const ScannedFile* check(const fs::path& file, bool is_picture, std::string& error)
    {
        // The entry is made before the file is scanned, so two files that name each other do not
        // recurse for ever: the second visit returns the entry, whose elements are known by then.
        // A std::map does not move its values when others are added, so this reference and the
        // returned pointers survive the recursive calls.
        auto [entry, is_new] = m_files.try_emplace(file);
        ScannedFile& scanned = entry->second;
        if (!is_new)
            return &scanned;
        const auto fail = [&](int line, const std::string& reason)
        {
            error = file.string() + ":" + std::to_string(line) + ": " + reason;
            return nullptr;
        };
        std::error_code size_error;
        // On failure file_size returns the largest possible number, which would look like a file
        // over the limit. The second test lets such a file go on to readText, which reports it as
        // unreadable.
        if (fs::file_size(file, size_error) > kMaxSourceBytes && !size_error)
        {
            error = file.string() + ": larger than " + std::to_string(kMaxSourceBytes / 1024 / 1024) + " MiB";
            return nullptr;
        }
        if (!tools::readText(file, scanned.text))
        {
            error = file.string() + ": cannot be read";
            return nullptr;
        }
        std::string reason;
        if (!Scanner(scanned).scan(reason))
        {
            error = file.string() + ":" + reason;
            return nullptr;
        }
        if (scanned.root_name != "svg")
            return fail(scanned.root_line, "the root element must be <svg>, not <" + scanned.root_name + ">");
        for (const Reference& reference : scanned.references)
        {
            const ScannedFile* target_file = &scanned;
            fs::path target_path = file;
            if (!reference.file.empty())
            {
                std::error_code code;
                const fs::path target = fs::weakly_canonical(file.parent_path() / reference.file, code);
                target_path = target;
                if (code || !isInside(m_root, target))
                    return fail(reference.line,
                                "\"" + reference.value + "\" lies outside the art folder " + m_root.string());
                // Only the picture's own text is rewritten relative to the art folder. A shared
                // file that librsvg opens itself is read as it stands on disk, and librsvg then
                // loads only from that file's folder or below.
                if (!is_picture && !isInside(file.parent_path(), target))
                    return fail(reference.line,
                                "\"" + reference.value +
                                    "\": a shared file may name only files in its own folder or below");
                if (!fs::is_regular_file(target))
                    return fail(reference.line, "\"" + reference.value + "\": no such file");
                if (std::find(m_used.begin(), m_used.end(), target) == m_used.end())
                    m_used.push_back(target);
                // For other kinds of file, such as a PNG, being present is all that is checked.
                if (target.extension() != ".svg")
                    continue;
                if (reference.fragment.empty() && reference.element == "use")
                    return fail(reference.line,
                                "\"" + reference.value +
                                    "\" must name an element of the file, as in parts.svg#panel");
                // The recursive call has already put its reason in error, naming the deeper file
                // and line, so null is passed on unchanged.
                target_file = check(target, false, error);
                if (!target_file)
                    return nullptr;
                if (reference.fragment.empty())
                    continue; // a whole drawing, as an <image>
            }
            const auto found = target_file->elements.find(reference.fragment);
            if (found == target_file->elements.end())
                return fail(reference.line, "\"" + reference.value + "\": no element has the id \"" +
                                                reference.fragment + "\"");
            // The piece is replaced by a nested <svg> whose box comes from the <use>, so without
            // both sizes its percentages would have no stated box to resolve against.
            if (reference.in_href && reference.element == "use" && isPiece(found->second))
            {
                if (!findAttribute(reference.attributes, "width") ||
                    !findAttribute(reference.attributes, "height"))
                    return fail(reference.line, "\"" + reference.value +
                                                    "\" is a piece: its <use> must give width and height");
                if (!checkPiece(target_path, *target_file, found->second, reference.fragment, error))
                    return nullptr;
            }
        }
        return &scanned;
    }

    const ScannedFile& scanned(const fs::path& file) const { return m_files.at(file); }

private:
    // A piece is copied into the pictures that place it: it may refer only to what lies inside it.
    bool checkPiece(const fs::path& owner_path, const ScannedFile& owner, const Element& piece,
                    const std::string& id, std::string& error)
    {
        for (const Reference& reference : owner.references)
        {
            // References made by the piece's own start tag are skipped too, as that tag is not
            // copied.
            if (!liesIn(piece, reference.tag_start))
                continue;
            const auto target = owner.elements.find(reference.fragment);
            if (!reference.file.empty() || target == owner.elements.end() ||
                !liesIn(piece, target->second.start))
            {
                error = owner_path.string() + ":" + std::to_string(reference.line) + ": the piece \"" + id +
                        "\" refers to \"" + reference.value +
                        "\" outside itself; a piece must hold all it uses";
                return false;
            }
        }
        return true;
    }

    // Canonical, as are the paths used as keys in m_files, so a file reached by two spellings is
    // scanned once.
    fs::path m_root;
    std::vector<fs::path>& m_used;
    std::map<fs::path, ScannedFile> m_files;
};

// The piece's content for one placing: its ids (written id="name") and the references to them ("#name")
// get the suffix, so that two copies in one picture do not share ids.
std::string pieceContent(const ScannedFile& owner, const Element& piece, const std::string& suffix)
{
    std::string content = owner.text.substr(piece.content_start, piece.content_end - piece.content_start);
    for (const auto& [id, element] : owner.elements)
    {
        if (!liesIn(piece, element.start))
            continue;
        // The closing quote or bracket is part of each searched text, so renaming "arm" leaves
        // "#arms" alone. With the suffix "-1", id="arm" becomes id="arm-1" and url(#arm) becomes
        // url(#arm-1).
        for (const char* quote : {"\"", "'"})
        {
            replaceAll(content, "id=" + (quote + id) + quote, "id=" + (quote + id) + suffix + quote);
            replaceAll(content, "#" + id + quote, "#" + id + suffix + quote);
        }
        replaceAll(content, "#" + id + ")", "#" + id + suffix + ")");
    }
    return content;
}

// A <use> of a piece becomes a group holding the use's other attributes (colour, transform, opacity)
// around a nested <svg> of the use's box, in which the piece's percentages resolve.
std::string placedPiece(const Reference& use, const ScannedFile& owner, const Element& piece, int number)
{
    std::string group = "<g";
    std::string box = "<svg";
    for (const auto& [name, value] : use.attributes)
    {
        const std::string attribute = " " + name + "=\"" + attributeEscaped(value) + "\"";
        // Position and size go to the nested <svg>, everything else to the group around it, so a
        // transform on the <use> moves the whole box. The href is dropped because the content now
        // stands in its place.
        if (name == "x" || name == "y" || name == "width" || name == "height")
            box += attribute;
        else if (localName(name) != "href" && name != "id")
            group += attribute;
    }
    // These attributes decide how the piece's content fits its box. The piece's own width and
    // height are not taken, since the <use> gives them.
    for (const auto& [name, value] : piece.attributes)
        if (name == "viewBox" || name == "preserveAspectRatio" || name == "overflow")
            box += " " + name + "=\"" + attributeEscaped(value) + "\"";
    return group + ">" + box + ">" +
           pieceContent(owner, piece, std::string("-").append(std::to_string(number))) + "</svg></g>";
}

// The picture's text as the renderer takes it: pieces copied in, other file references rewritten
// relative to the art folder.
std::string renderedText(const ScannedFile& picture, const fs::path& file, const fs::path& root,
                         const SourceChecker& checker)
{
    struct Splice
    {
        std::size_t start;
        std::size_t length;
        std::string text;
    };
    // The offsets refer to the text as it was scanned, so the changes are gathered first and the
    // text is altered only afterwards.
    std::vector<Splice> splices;
    int pieces = 0;
    for (const Reference& reference : picture.references)
    {
        if (!reference.in_href)
            continue;
        fs::path target;
        const ScannedFile* owner = &picture;
        if (!reference.file.empty())
        {
            // Resolved in the same way as in check, so the path matches the key under which the
            // checker stored the file.
            target = fs::weakly_canonical(file.parent_path() / reference.file);
            if (target.extension() == ".svg")
                owner = &checker.scanned(target);
        }
        const auto element = owner->elements.find(reference.fragment);
        if (reference.element == "use" && element != owner->elements.end() && isPiece(element->second))
        {
            // The count goes up with each placing, so the first copy gets the suffix "-1" and the
            // second "-2", even when both place the same piece.
            splices.push_back({reference.tag_start, reference.element_end - reference.tag_start,
                               placedPiece(reference, *owner, element->second, ++pieces)});
            continue;
        }
        if (reference.file.empty())
            continue;
        // For /art/ui/menu.svg naming "../shared/a.png", with /art as the root, this gives
        // "shared/a.png".
        std::string from_root = target.lexically_relative(root).generic_string();
        if (!reference.fragment.empty())
            from_root += "#" + reference.fragment;
        std::string tag = picture.text.substr(reference.tag_start, reference.tag_length);
        // Only the quoted value is exchanged, with either kind of quote, so the rest of the tag
        // keeps its wording.
        for (const char* quote : {"\"", "'"})
            replaceAll(tag, quote + reference.value + quote, quote + from_root + quote);
        splices.push_back({reference.tag_start, reference.tag_length, tag});
    }
    std::string text = picture.text;
    // Applied from the end of the text backwards, so that a replacement of another length does not
    // shift the offsets still to be used.
    std::sort(splices.begin(), splices.end(),
              [](const Splice& a, const Splice& b) { return a.start > b.start; });
    for (const Splice& splice : splices)
        text.replace(splice.start, splice.length, splice.text);
    return text;
}

} // namespace

bool readSvgSource(const fs::path& art_root, const fs::path& source, SvgSource& out, std::string& error)
{
    std::error_code code;
    // Links and ".." are resolved before the comparison; otherwise a link inside the art folder
    // could lead out of it unnoticed.
    const fs::path root = fs::weakly_canonical(art_root, code);
    const fs::path file = fs::weakly_canonical(source, code);
    if (code || !isInside(root, file))
    {
        error = source.string() + ": lies outside the art folder " + art_root.string();
        return false;
    }
    // The checker adds to out.used_files as it goes, so after a failure out may be partly filled
    // and is of use only when the result is true.
    SourceChecker checker(root, out.used_files);
    const ScannedFile* scanned = checker.check(file, true, error);
    if (!scanned)
        return false;
    const std::string where = file.string() + ":" + std::to_string(scanned->root_line) + ": ";
    if (!parsePixels(scanned->width, out.width) || !parsePixels(scanned->height, out.height))
    {
        error = where + "the <svg> element must state width and height in whole pixels, as in "
                        "width=\"360\" height=\"220\"";
        return false;
    }
    if (out.width < 1 || out.height < 1 || out.width > kMaxSide || out.height > kMaxSide)
    {
        error = where + "the size " + std::to_string(out.width) + " x " + std::to_string(out.height) +
                " is outside 1 to " + std::to_string(kMaxSide) + " pixels";
        return false;
    }
    out.text = renderedText(*scanned, file, root, checker);
    return true;
}

} // namespace svg_rasteriser
