/*
 * Collects typed characters in one file-wide string: the input device calls charHandler, onChar
 * trims the string, and checkWord tests its end.
 */
#include "game/play/cCheats.h"

#include "engine/devices/iInput.h"
#include "engine/kernel/TextUtils.h"

namespace
{

std::wstring g_typed;

} // namespace

cCheats::cCheats()
{
    if (Engine::iInput* input = Engine::iInput::getInstance())
        input->addCharHandler(&charHandler, this);
}

cCheats::~cCheats()
{
    if (Engine::iInput* input = Engine::iInput::getInstance())
        input->removeCharHandler(&charHandler, this);
    g_typed.clear();
}

void cCheats::charHandler(int character, void*)
{
    onChar(character);
}

void cCheats::onChar(int character)
{
    // Only the low 16 bits are kept, so 0x10041 is stored as 0x41.
    g_typed.push_back(wchar_t(character & 0xFFFF));
    if (g_typed.size() > kBufferLength)
        g_typed.erase(0, g_typed.size() - kBufferLength);
}

bool cCheats::checkWord(const std::wstring& word)
{
    // Without this the unsigned subtraction below would wrap and substr would throw; a word over
    // 20 characters always stops here.
    if (g_typed.size() < word.size())
        return false;
    std::wstring ending = g_typed.substr(g_typed.size() - word.size());
    toLowerW(ending);
    if (ending != word)
        return false;
    g_typed.clear();
    return true;
}

const std::wstring& cCheats::getTyped()
{
    return g_typed;
}
