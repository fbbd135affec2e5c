#pragma once

#include "engine/ui/cAnimButton.h"
#include "game/controls/cTips.h"

namespace Engine
{
class cPicture;
class cTextLine;
} // namespace Engine

// A stock button of a production building: loading inputs from the warehouse or giving them back. Its
// user data is the place index, its parent the building's view; its tip names the products it moves:
// the output for the loading button, the inputs for the unloading buttons.
class cProductButton : public cTips<Engine::cAnimButton>
{
public:
    explicit cProductButton(Engine::cView* parent = nullptr);

    // Fills the tip with the products' icons and names, then the tip's delay starts.
    void onMouseEnter() override;
    // The tip fades out and forgets its products.
    void onMouseLeave() override;

    int getPlaceIndex() const;
    // The tip's n-th picture (product icon) and n-th text line (product name), or null.
    Engine::cPicture* getTipPicture(int n) const;
    Engine::cTextLine* getTipText(int n) const;

private:
    // Shows product's icon and name in the tip's n-th picture and text; -1 hides the picture.
    void showProduct(int n, int product);
};
