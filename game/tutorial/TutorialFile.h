#pragma once

#include <string>

#include "engine/kernel/Vector2.h"

namespace Engine
{
class iXML;
}

// What the tutorial's readers share: the names of its three files and a careful reader of the
// positions they hold.
namespace TutorialFile
{

constexpr const char* kSteps = "Tutorial/Tutorial.xml";
constexpr const char* kCommonTooltip = "Tutorial/CommonTooltip.xml";
constexpr const char* kComicsTooltip = "Tutorial/ComicsTooltip.xml";

// Reads "x y" of the node's key into value; an absent key leaves it, and a text that does not give two
// finite numbers leaves it too and is logged, naming the file and the key.
void readVector2(const Engine::iXML& node, const wchar_t* key, Vector2& value, const std::string& file);

} // namespace TutorialFile
