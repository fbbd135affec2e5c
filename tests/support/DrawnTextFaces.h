#pragma once

// Where the letters of a screen's texts were drawn, read from what the recording device drew in the
// latest frame: every inked pixel of a glyph must lie on the face of the picture the line stands on (the
// picture under the line's middle), not beyond it, not on its outline, not on a neighbouring picture, and
// no picture drawn after the glyph may cover it. A picture is read from the same frame: where it stands in
// the draw order, and whether anything drawn after it covers its middle.

#include <cstddef>
#include <string>
#include <vector>

namespace Engine
{
class cControl;
class cTextLine;
class cView;
}

namespace test
{

// Draws a frame and answers one line for each shown text line of the screen whose letters leave their
// face ("" when every line keeps to its own). The line's text and the first fault it shows are named.
std::string textsOffTheirFaces(const Engine::cView& screen);

// The same for one line wherever it stands, read from the frame drawn last: "" when its letters keep to
// their face, else the first fault.
std::string textOffItsFace(Engine::cTextLine& line);

// Where the control's picture stands in the draw order of the frame drawn last: the places of the quads
// drawn with it, in the order drawn (none when it was not drawn). A larger place is drawn over a smaller.
std::vector<std::size_t> drawnPlaces(const Engine::cControl& control);

// Whether the frame drawn last shows the control's picture: "" when its picture was drawn with ink at the
// control's middle and nothing drawn after it covers that middle, else what the player sees there.
std::string pictureHidden(const Engine::cControl& control);

} // namespace test
