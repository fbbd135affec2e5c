#pragma once

class cActionArea;

// The one placed tool that follows the cursor while the player carries it, null when none. It holds the
// press capture meanwhile: a press anywhere goes to it, set down or refused where it is made, and no
// other control takes that press.
cActionArea* getDraggedInstrument();
void setDraggedInstrument(cActionArea* instrument);
bool isInstrumentDragged();
