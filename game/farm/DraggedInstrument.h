#pragma once

class cActionArea;

// The one placed tool that follows the cursor while the player carries it, null when none.
cActionArea* getDraggedInstrument();
void setDraggedInstrument(cActionArea* instrument);
bool isInstrumentDragged();
