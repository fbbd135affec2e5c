#pragma once

#include "engine/ui/cPicture.h"

// A picture that can mark its opaque pixels in the stencil mask while it is drawn, so that an overlay
// drawn only on marked pixels tints exactly what it shows (a plot's crop under the cursor).
class cOverlayPicture : public Engine::cPicture
{
public:
    explicit cOverlayPicture(Engine::cView* parent = nullptr) : Engine::cPicture(parent) {}

    // Sets or clears the mask-writing render flag.
    void setMaskWriting(bool on);
    bool isMaskWriting() const;
};
