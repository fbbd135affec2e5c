#pragma once

#include <string>

#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"

namespace Engine
{
class cControl;
class cView;
}
class cFlyText;

// Words that say why a click did nothing ("The can is empty: fill it at the well"): they rise from over
// a point on a plate as wide as they are ("Effects/FlyTextRefusal.xml"), centred over it but whole on
// the 800 x 600 screen for all their rise, so that over something at the window's edge they move inward
// instead of losing letters, and below the HUD's top bar while it shows (unless the bar was pressed).
// Long words rise slower: they stand in full sight as long as a reader needs for them (a second and a
// little for each letter), short ones as long as the layout says. They rise clear of the tutorial's
// bubble, the tutor's face and the arrow (where the words would cover them, at the clear place nearest
// the point: beside, above or below them), and are drawn over everything else the click could have been
// aimed at: the scenes, the HUD and the windows. The parent owns them; they end by themselves.
//
// One plate stands at a place: new words replace the words standing where they will rise, whatever
// their parent, and any standing words that say the same, so a click repeated or a second answer beside
// the first never piles plates on each other and no words show twice.
cFlyText* showRefusalWords(Engine::cView* parent, const std::wstring& why, const Vector2& over);

// The same for other words, in the look of another rising-text layout file (a notice's).
cFlyText* showWordsOnPlate(Engine::cView* parent, const char* layout_file, const std::wstring& words,
                           const Vector2& over);

// The point words answering a press on the control rise from: the middle of its top edge.
Vector2 wordsPointOver(const Engine::cControl& control);

// Where words of that width start so that they stand centred over x and whole on the screen.
float refusalWordsLeft(float x, float width);

// Where rising words are seen now: their plate, or the words alone without one.
RectF refusalWordsArea(cFlyText& words);
