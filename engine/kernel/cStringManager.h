#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/kernel/iStringManager.h"

namespace Engine
{

// The string manager over "sys/strings.xml": a root element of any name whose every child element
// is one entry, with a child "text" (the text as the program passes it) and a child "translation"
// (what to show instead). Entries are read in the tree's children order (by element name, then
// document order); a later entry for the same text wins. An entry without "translation" maps its
// text to the empty text; without "text" it maps the empty text, which is never looked up.
//
// Dump mode starts from the constant game/DumpStrings. An untranslated text then becomes
// "!!!!!!!" + text, is entered in the table with that marked form (so it is collected once) and is
// written at destruction to "strdubp.xml" through the file manager (UTF-16 little-endian, no
// byte-order mark), each text as its own translation:
//   <?xml version="1.0" encoding="UTF-16"?>\n<Strings><s>\n<text>Hello</text>\n
//   <translation>Hello</translation>\n</s></Strings>
// The texts are escaped (escapeXmlText) so the dump always reads back as a table. A failure to
// write it keeps any previous dump, is reported in the log "error", and is never thrown.
class cStringManager final : public iStringManager
{
public:
    // The name of the translation table and of the dump.
    static constexpr const char* kTableFile = "sys/strings.xml";
    static constexpr const char* kDumpFile = "strdubp.xml";
    // Put in front of every untranslated text in dump mode.
    static constexpr const wchar_t* kMissingMark = L"!!!!!!!";

    // Throws "Object already exist." when a string manager exists, and what the resource manager
    // throws when the table exists but cannot be read. Without the file the table stays empty.
    cStringManager();
    ~cStringManager() override;

    const std::wstring& translate(const std::wstring& text) override;
    bool isDumpEnabled() const override { return m_dump; }
    void setDumpEnabled(bool enabled) override { m_dump = enabled; }

private:
    void writeDump() const;

    std::map<std::wstring, std::wstring> m_table;
    std::set<std::wstring> m_missing;
    bool m_dump = false;
};

} // namespace Engine
