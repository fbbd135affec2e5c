/*
 * Works out where a shop tip and its pointer go, each axis on its own, then shows the tip from
 * transparent.
 */
#include "game/economy/TipPlacement.h"

#include "engine/ui/cAlphaBack.h"
#include "engine/ui/cPicture.h"

namespace
{

constexpr float kScreenCentreX = 400.0f;
constexpr float kScreenCentreY = 300.0f;

} // namespace

void placeTip(Engine::cAlphaBack& tip, Engine::cPicture& back, Engine::cPicture& pointer, const Vector2& item,
              const Vector2& pointed, const Vector2& arrow)
{
    Vector2 back_at;
    Vector2 pointer_at;
    // An item right of (or on) the centre gets its tip on the left, drawn as it is.
    const bool right = item.x >= kScreenCentreX;
    // With pointed.x 120 and arrow.x 30, an item at 500 puts the back at 380 and the pointer at
    // 410; an item at 300 gives 420 and 390.
    back_at.x = right ? item.x - pointed.x : item.x + pointed.x;
    pointer_at.x = right ? back_at.x + arrow.x : back_at.x - arrow.x;
    const bool below = item.y >= kScreenCentreY;
    back_at.y = below ? item.y - pointed.y : item.y + pointed.y;
    pointer_at.y = below ? back_at.y + arrow.y : back_at.y - arrow.y;
    for (Engine::cPicture* picture : {&back, &pointer})
    {
        picture->setInverceX(!right);
        picture->setInverceY(!below);
    }

    tip.show();
    // Reset before the fade, so a tip already visible for another item starts transparent too.
    tip.setAlpha(0.0f);
    tip.fadeIn();
    back.setPosition(back_at);
    pointer.setPosition(pointer_at);
}
