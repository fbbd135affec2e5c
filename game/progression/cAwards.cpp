#include "game/progression/cAwards.h"

cAwards::cAwards(Engine::cView* parent) : Engine::cBack(parent)
{
    // Shown and taking its frames, like the real page.
    show();
    enable();
}

cAwards::~cAwards() = default;

void cAwards::update()
{
    Engine::cBack::update();
    const ReturnCallback back = m_return_callback;
    m_return_callback = nullptr;
    fadeOutAndDestroy();
    if (back)
        back();
}
