/*
 * Gives the award classes tolerant access to their XML document: rows are found by position, and
 * unreadable numbers or sounds are logged. The number readers parse into a local that holds a
 * marker value and write to the caller's variable only on success, so a default set beforehand
 * survives. Sounds are counted references: what loadSound stores must go back through
 * releaseSound.
 */
#include "game/awards/AwardsFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/devices/cSound.h"
#include "engine/devices/iSoundManager.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/TextUtils.h"
#include "engine/ui/ResourceReport.h"
#include "game/state/GameSizes.h"

namespace AwardsFile
{

namespace
{

Engine::iXML* rowsOf(const Engine::iXML& root)
{
    Engine::iXML* rows = nullptr;
    return root.getChild("Awards", rows) ? rows : nullptr;
}

void reportBadNumber(const Engine::iXML& node, const wchar_t* key, const std::string& file)
{
    Engine::logUiError("\"" + file + "\": " + wideToNarrow(key) + "=\"" + wideToNarrow(node.getAttribute(key)) +
                       "\" is not a number; the default is kept.");
}

} // namespace

void readInt(const Engine::iXML& node, const wchar_t* key, int& value, const std::string& file)
{
    const std::wstring text = node.getAttribute(key);
    if (text.empty())
        return;
    // INT_MIN marks a failed parse: "abc" leaves it in place and is logged. The one text that
    // really means this number is let through by the comparison below.
    int parsed = INT_MIN;
    parseInt(parsed, text);
    if (parsed == INT_MIN && text != L"-2147483648")
        reportBadNumber(node, key, file);
    else
        value = parsed;
}

void readFloat(const Engine::iXML& node, const wchar_t* key, float& value, const std::string& file)
{
    const std::wstring text = node.getAttribute(key);
    if (text.empty())
        return;
    // NaN marks the failure here and needs no such exception; the isfinite test also turns away an
    // infinite result.
    float parsed = std::numeric_limits<float>::quiet_NaN();
    parseFloat(parsed, text);
    if (!std::isfinite(parsed))
        reportBadNumber(node, key, file);
    else
        value = parsed;
}

int rowCount(const Engine::iXML& root)
{
    const Engine::iXML* rows = rowsOf(root);
    return rows ? static_cast<int>(std::min(rows->getChildCount(), kAwardCount)) : 0;
}

bool findRow(const Engine::iXML& root, int n, Engine::iXML*& row)
{
    const Engine::iXML* rows = rowsOf(root);
    if (!rows || n < 0 || n >= static_cast<int>(kAwardCount))
        return false;
    // The check above stops at the award count, not at the rows present, so a shorter document is
    // left to getChildAt.
    return rows->getChildAt(static_cast<std::size_t>(n), row) && row;
}

void loadSound(const Engine::iXML& node, const wchar_t* key, const std::string& file, Engine::cSound*& sound)
{
    releaseSound(sound);
    const std::string name = wideToNarrow(node.getAttribute(key));
    sound = Engine::loadNamedOrReport(("Sound of \"" + file + "\"").c_str(), name,
                                      [&](Engine::iResourceManager& resources)
                                      { return Engine::cSound::get(resources, name); });
}

void releaseSound(Engine::cSound*& sound)
{
    if (sound)
        sound->decRef();
    // Clearing the caller's pointer makes a second release do nothing instead of dropping a
    // reference twice.
    sound = nullptr;
}

void playSound(Engine::cSound* sound)
{
    Engine::iSoundManager* sounds = Engine::iSoundManager::getInstance();
    if (sound && sounds)
        sounds->playSoundOnce(sound);
}

} // namespace AwardsFile
