#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cMovableBack.h"

// The warehouse contents window that the HUD's warehouse button opens while the cursor rests on it.
// This is its least form until the window joins the game: it shows nothing, and only keeps whether it
// is open (from open until its closing has begun).
class cWareDetail : public Engine::cMovableBack, public Engine::cSingleton<cWareDetail>
{
public:
    using Engine::cSingleton<cWareDetail>::getInstance;

    explicit cWareDetail(Engine::cView* parent);

    bool isOpen() const { return m_open; }
    // Slides in and stays while the cursor is on the button.
    void open() { m_open = true; }
    // Begins the countdown after which it slides out.
    void startClosing() { m_open = false; }
    // Rebuilds its product lines (only while open).
    void refresh() {}

private:
    bool m_open = false;
};
