/*
 * Loads a table of translations at construction, answers lookups from it, and in dump mode writes
 * the texts it could not find at destruction. translate() links the two halves: a miss fills
 * m_missing, which writeDump() reads at the end.
 */
#include "engine/kernel/cStringManager.h"

#include <cstdint>
#include <exception>
#include <vector>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/Utf16File.h"
#include "engine/kernel/XmlEscape.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iConstants.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iLogManager.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"

namespace Engine
{

namespace
{

// The answer for a text without entry; shared by every call, as callers are told.
std::wstring& missingResult()
{
    static std::wstring result;
    return result;
}

} // namespace

cStringManager::cStringManager()
{
    bool dump = false;
    if (iConstants* constants = iConstants::getInstance())
        constants->getBool(L"game", L"DumpStrings", dump);
    m_dump = dump;

    iFileManager* files = iFileManager::getInstance();
    if (!files || !files->exists(kTableFile))
        return;
    iResourceManager* resources = iResourceManager::getInstance();
    if (!resources)
        throw "No resource manager.";
    iXML* root = resources->getXML(kTableFile);
    iXML* entry = nullptr;
    for (std::size_t index = 0; root->getChildAt(index, entry); ++index)
    {
        // Declared inside the loop so that an entry lacking one of the two children gets an empty
        // string, not the previous entry's text.
        std::wstring text;
        std::wstring translation;
        entry->getChildText("text", text);
        entry->getChildText("translation", translation);
        m_table[text] = translation;
    }
    root->release();
}

cStringManager::~cStringManager()
{
    // The flag is read again here, so switching dump mode off before destruction discards the
    // texts collected so far.
    if (!m_dump)
        return;
    std::string failure;
    try
    {
        writeDump();
        return;
    }
    catch (const cString& error)
    {
        failure = error.narrow();
    }
    catch (const char* error)
    {
        failure = error ? error : "unknown error";
    }
    catch (const std::exception& error)
    {
        failure = error.what();
    }
    catch (...)
    {
        failure = "unknown error";
    }
    logErrorLine(std::string("Missing texts not written to \"") + kDumpFile + "\": " + failure);
}

const std::wstring& cStringManager::translate(const std::wstring& text)
{
    // This returns the caller's own string, so the reference is valid only as long as the
    // argument.
    if (text.empty())
        return text;
    if (auto found = m_table.find(text); found != m_table.end())
        return found->second;
    // The next miss overwrites this string: after two different misses, both returned references
    // read as the second text. Copy the result to keep it.
    std::wstring& result = missingResult();
    result = text;
    if (m_dump)
    {
        result = kMissingMark + text;
        // The table gets the marked form but m_missing the bare text, so the dump carries no
        // marks.
        m_table[text] = result;
        m_missing.insert(text);
    }
    return result;
}

void cStringManager::writeDump() const
{
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Strings>";
    // The set yields each text once, in sorted order rather than the order of the lookups.
    for (const std::wstring& missing : m_missing)
    {
        const std::wstring escaped = escapeXmlText(missing);
        text += L"<s>\n<text>" + escaped + L"</text>\n<translation>" + escaped + L"</translation>\n</s>";
    }
    text += L"</Strings>";

    // The dump is UTF-16 without a byte-order mark.
    writeUtf16File(text, kDumpFile, false);
}

} // namespace Engine
