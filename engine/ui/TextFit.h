#pragma once

#include <string>

namespace Engine
{

class cTextLine;

// Shows the text on the line whole when it is no wider than the width, else its longest beginning that
// fits followed by an ellipsis ("..." where the font has no ellipsis letter). For texts of any length,
// such as a player's name, in a box of a fixed size. Answers whether the text was shortened.
bool setTextWithin(cTextLine& line, const std::wstring& text, float width);

} // namespace Engine
