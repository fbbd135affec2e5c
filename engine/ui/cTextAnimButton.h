#pragma once

#include "engine/ui/cAnimButton.h"
#include "engine/ui/cTextButtonT.h"

namespace Engine
{

// The common text button of every screen: an animated button whose caption also takes its colour, scale
// and (unless UseTextPosition) its offset from the button from the state shown.
class cTextAnimButton : public cTextButtonT<cAnimButton, cTextLine>
{
public:
    explicit cTextAnimButton(cView* parent = nullptr);

    // The text button's state change, then the caption takes the state's colour, scale and place.
    void setState(int state) override;
};

} // namespace Engine
