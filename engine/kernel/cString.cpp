/*
 * Builds both text forms at construction, converting whichever one the caller did not supply.
 */
#include "engine/kernel/cString.h"

#include "engine/kernel/TextUtils.h"

namespace Engine
{

cString::cString(const std::string& text) : m_narrow(text), m_wide(utf8ToWide(text)) {}

cString::cString(const std::wstring& text) : m_narrow(wideToUtf8(text)), m_wide(text) {}

} // namespace Engine
