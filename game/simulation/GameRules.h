#pragma once

#include <string>

#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"

namespace Engine
{
class cControl;
}

// Small rules the simulation and the scenes share: rectangle and corner tests for placing and hovering,
// vector helpers and the number texts of prices and counts.

// Whether the point lies in the rectangle, every edge included.
bool rectContainsPoint(const RectF& rect, float x, float y);
// The control's rectangle: its centre position -+ half its size.
RectF controlRect(const Engine::cControl& control);
// rectContainsPoint on the control's rectangle.
bool controlContainsPoint(const Engine::cControl& control, float x, float y);
// Whether either rectangle holds a corner of the other. Two rectangles crossing like a plus sign hold
// none of each other's corners and do not count as overlapping.
bool rectsShareCorner(const RectF& first, const RectF& second);
// Whether the rectangles share some area: one over the middle of the other or across it counts as much as
// one over its corner; rectangles that only touch along an edge do not.
bool rectsIntersect(const RectF& first, const RectF& second);
// The smallest rectangle holding both.
RectF rectsUnited(const RectF& first, const RectF& second);
// The rectangle of the size around the centre.
RectF rectAround(const Vector2& centre, const Vector2& size);
// Whether two placed objects' rectangles intersect; false when either is missing.
bool instrumentsOverlap(const Engine::cControl* first, const Engine::cControl* second);
// The corner test between a rectangle and a control's rectangle; false for a missing control.
bool rectOverlapsControl(const RectF& rect, const Engine::cControl* control);
// Whether all four corners of the control's rectangle lie in the rectangle; false for a missing control.
bool rectContainsControl(const RectF& rect, const Engine::cControl* control);

// Whether x or y differ (exact comparison).
bool vector2NotEqual(const Vector2& a, const Vector2& b);
// Unit length in place. A zero vector has no direction and stays zero.
void normalizeVector2(Vector2& v);
// Scales the vector in place to the length (a negative length turns it round); a zero vector stays zero.
void setVector2Length(Vector2& v, float length);

// The text followed by n in decimal ("Up" and 2 give "Up2").
std::string appendNumber(const std::string& text, int n);
// The same as a wide text: the price and count texts of the shops and the farm.
std::wstring numberToWide(const std::string& prefix, int n);
