#pragma once

// Where the letters of a screen's texts were drawn, read from what the recording device drew in the
// latest frame: every inked pixel of a glyph must lie on the face of the picture the line stands on (the
// picture under the line's middle), not beyond it, not on its outline, not on a neighbouring picture, and
// no picture drawn after the glyph may cover it.

#include <string>

namespace Engine
{
class cView;
}

namespace test
{

// Draws a frame and answers one line for each shown text line of the screen whose letters leave their
// face ("" when every line keeps to its own). The line's text and the first fault it shows are named.
std::string textsOffTheirFaces(const Engine::cView& screen);

} // namespace test
