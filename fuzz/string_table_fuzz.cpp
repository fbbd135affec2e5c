// Fuzz target of the string table: any bytes as "sys/strings.xml" must either give a table or fail
// with Engine::cString, never crash. A table answers every text (its own entries' texts among them),
// and in dump mode the texts it does not know (pieces of the input, so any characters) are written at
// its end to a dump that must read back as a table holding each of them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/cStringManager.h"
#include "engine/kernel/cXML.h"
#include "fuzz/DrawnControls.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeFileManager.h"

using fuzzcheck::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = fuzz::asText(data, size);
    test::FakeFileManager files;
    files.addShipped(Engine::cStringManager::kTableFile, bytes);
    test::FakeConstants constants;
    constants.set(L"game", L"DumpStrings", L"1");
    Engine::cResourceManager resources;

    // Texts the table may not know: the input read as narrow text, cut in two.
    // Control characters other than tab and line feed cannot stand in an XML text, so no text of the game
    // holds them: they become '?'.
    std::wstring whole = narrowToWide(bytes);
    for (wchar_t& c : whole)
        if (c < 0x20 && c != L'\t' && c != L'\n')
            c = L'?';
    const std::set<std::wstring> asked = {whole.substr(0, whole.size() / 2), whole.substr(whole.size() / 2),
                                          L"Plain"};
    std::set<std::wstring> missing;
    try
    {
        Engine::cStringManager strings;
        for (const std::wstring& text : asked)
        {
            const std::wstring& shown = strings.translate(text);
            if (shown.rfind(Engine::cStringManager::kMissingMark, 0) == 0)
                missing.insert(text);
            // Asked again, the answer does not change.
            require(strings.translate(text) == shown);
        }
    }
    catch (const Engine::cString&)
    {
        return 0;
    }
    if (missing.empty())
        return 0;
    // Every missing text is in the dump, as its own translation.
    require(files.hasUser(Engine::cStringManager::kDumpFile));
    auto tree = Engine::cXML::fromBytes(files.userContent(Engine::cStringManager::kDumpFile),
                                        Engine::cStringManager::kDumpFile);
    std::set<std::wstring> dumped;
    Engine::iXML* entry = nullptr;
    for (std::size_t i = 0; tree->getChildAt(i, entry); ++i)
    {
        std::wstring text, translation;
        require(entry->getChildText("text", text) && entry->getChildText("translation", translation));
        require(text == translation);
        dumped.insert(text);
    }
    for (const std::wstring& text : missing)
        require(dumped.count(std::wstring(Engine::cStringManager::kMissingMark) + text) != 0 ||
                dumped.count(text) != 0);
    return 0;
}
