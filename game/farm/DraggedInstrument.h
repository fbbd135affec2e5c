#pragma once

class cActionArea;

// The one placed tool that follows the cursor while the player carries it, null when none. It holds the
// press capture over the farm meanwhile: a press anywhere goes to it, set down or refused where it is
// made, and no control of the farm takes that press; a control drawn over the farm from outside it (the
// head-up display, the task letter, a bubble) keeps the press made on it, and the tool does not answer.
cActionArea* getDraggedInstrument();
void setDraggedInstrument(cActionArea* instrument);
bool isInstrumentDragged();
