#pragma once

#include <string>

#include "engine/kernel/Vector2.h"

namespace Engine
{
class cView;
}
class cFlyText;

// Words that say why a click did nothing ("The can is empty: fill it at the well"): they rise from over
// a point on a plate as wide as they are ("Effects/FlyTextRefusal.xml"), centred over it but whole on
// the 800-wide screen, so that over something at the window's edge they move inward instead of losing
// their first or last letters. The parent owns them; they end by themselves.
cFlyText* showRefusalWords(Engine::cView* parent, const std::wstring& why, const Vector2& over);

// The same for other words, in the look of another rising-text layout file (a notice's).
cFlyText* showWordsOnPlate(Engine::cView* parent, const char* layout_file, const std::wstring& words,
                           const Vector2& over);

// Where words of that width start so that they stand centred over x and whole on the screen.
float refusalWordsLeft(float x, float width);
