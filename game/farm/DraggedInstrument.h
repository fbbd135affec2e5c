#pragma once

class cActionArea;

// The one placed tool that follows the cursor while the player carries it, null when none.
cActionArea* getDraggedInstrument();
void setDraggedInstrument(cActionArea* instrument);
bool isInstrumentDragged();

// A press that sets the carried tool down (or is refused for it) belongs to the tool: the plot under the
// cursor takes no task from it, whether it hears the press before the tool or after. Forgotten when the
// button is released.
void notePressTakenByInstrument();
bool isPressTakenByInstrument();
void forgetPressTakenByInstrument();
